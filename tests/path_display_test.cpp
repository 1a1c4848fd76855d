// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/path_display.h"

#include <gtest/gtest.h>

namespace logsieve::adif {
namespace {

// Checks how a long path is shortened for showing by putting "..." in place of folders in its
// middle, one step at a time, until the text is within the limit. The first folder and the file
// name stay, even where the result is still too long.
TEST(ShortenPathForDisplay, ReplacesTwoFoldersAfterTheFirstHalfUntilShortEnough) {
  // The common path has 30 characters, and its shortened forms have 26, 21, 18 and 15. A limit
  // equal to the length is enough, so 30 changes nothing and 29 takes one step.
  const struct {
    const char* name;
    const char* path;
    std::size_t limit;
    const char* shown;
  } cases[] = {
      {"short enough", "/home/op/logs/2023/cw/dx/f.adi", 30, "/home/op/logs/2023/cw/dx/f.adi"},
      {"one step", "/home/op/logs/2023/cw/dx/f.adi", 29, "/home/op/logs/.../dx/f.adi"},
      {"two steps", "/home/op/logs/2023/cw/dx/f.adi", 22, "/home/op/.../dx/f.adi"},
      {"three steps", "/home/op/logs/2023/cw/dx/f.adi", 20, "/home/op/.../f.adi"},
      {"four steps", "/home/op/logs/2023/cw/dx/f.adi", 17, "/home/.../f.adi"},
      {"the first folder and the file stay", "/home/op/logs/2023/cw/dx/f.adi", 1,
       "/home/.../f.adi"},
      {"relative path", "a/b/c/d/e/f.adi", 1, "a/.../f.adi"},
      {"two separators are never shortened", "/home/averyveryverylongfolder/f.adi", 1,
       "/home/averyveryverylongfolder/f.adi"},
      {"a long file name is never cut", "/home/op/a-file-name-longer-than-the-limit.adi", 10,
       "/home/op/a-file-name-longer-than-the-limit.adi"},
      {"file in the root", "/f.adi", 1, "/f.adi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shortenPathForDisplay(c.path, c.limit), c.shown);
  }
}

TEST(ShortenPathForDisplay, StopsAsSoonAsTheTextFits) {
  const std::string path = "/home/operator/Documents/radio/logs/2023/contests/cq-ww-dx-cw/main.adi";
  // Were the limit 70 or more, this path would come back unchanged.
  ASSERT_GT(path.size(), kPathDisplayLimit);
  // One step turns 70 characters into 64.
  const std::string shown = shortenPathForDisplay(path);
  EXPECT_EQ(shown, "/home/operator/Documents/radio/.../contests/cq-ww-dx-cw/main.adi");
  EXPECT_LE(shown.size(), kPathDisplayLimit);
}

}  // namespace
}  // namespace logsieve::adif
