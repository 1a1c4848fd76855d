// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"

namespace logsieve::base {
namespace {

// A large output goes through the buffers written in the background: every byte must arrive,
// in order, whatever the sizes of the pieces.
TEST(OutputFile, LargeOutputArrivesWholeAndInOrder) {
  const testing::TempDir dir;
  const std::string path = dir.file("out.adi");
  std::string expected;
  OutputFile out;
  ASSERT_TRUE(out.create(path));
  for (int n = 0; expected.size() < (std::size_t{7} << 20); ++n) {
    const std::string piece =
        "<CALL:" + std::to_string(n) + ">" + std::string(n % 3001, 'a' + n % 26);
    ASSERT_TRUE(out.write(piece));
    expected += piece;
  }
  ASSERT_TRUE(out.close());
  EXPECT_EQ(testing::readFile(path), expected);

  // The same object writes a second file afresh.
  ASSERT_TRUE(out.create(path));
  ASSERT_TRUE(out.write("short"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(testing::readFile(path), "short");
}

}  // namespace
}  // namespace logsieve::base
