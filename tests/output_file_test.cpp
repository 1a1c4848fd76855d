// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// An output replaces what stands at its name only when closed, and never writes through it; until
// then it can be read back, and discarded it leaves nothing behind.
TEST(OutputFile, ReplacesWhatStandsAtItsNameOnlyWhenClosed) {
  const testing::TempDir dir;
  const std::string victim = dir.write("victim.txt", "PRECIOUS");
  const std::string path = dir.file("out.adi");
  std::filesystem::create_symlink(victim, path);
  const auto entries = [&] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ++count;
    return count;
  };

  OutputFile out;
  ASSERT_TRUE(out.create(path));
  ASSERT_TRUE(out.write("new"));
  ASSERT_TRUE(out.finishWriting());
  EXPECT_EQ(testing::readFile(out.readPath()), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  out.discard();
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(entries(), 2u);

  ASSERT_TRUE(out.create(path));
  ASSERT_TRUE(out.write("new"));
  ASSERT_TRUE(out.close());
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testing::readFile(path), "new");
  EXPECT_EQ(testing::readFile(victim), "PRECIOUS");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace logsieve::base
