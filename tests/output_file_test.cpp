// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace logsieve::base {
namespace {

// A large output goes through the buffers written in the background: every byte must arrive,
// in order, whatever the sizes of the pieces, also where writing behind is turned off and on
// again meanwhile.
TEST(OutputFile, LargeOutputArrivesWholeAndInOrder) {
  const testing::TempDir dir;
  const std::string path = dir.file("out.adi");
  std::string expected;
  OutputFile out;
  ASSERT_TRUE(out.create(path));
  for (int n = 0; expected.size() < (std::size_t{7} << 20); ++n) {
    if (n % 1000 == 999) out.setWriteBehind(n % 2000 == 999);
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
// Cut back past what the background writer already wrote, the file goes on from there as if
// the rest had never been written.
TEST(OutputFile, CutBackGoesOnFromThere) {
  const testing::TempDir dir;
  const std::string path = dir.file("out.adi");
  OutputFile out;
  ASSERT_TRUE(out.create(path));
  const std::string kept(std::size_t{3} << 20, 'k');
  ASSERT_TRUE(out.write(kept));
  ASSERT_TRUE(out.write(std::string(std::size_t{5} << 20, 'x')));
  ASSERT_TRUE(out.truncateTo(kept.size()));
  EXPECT_EQ(out.size(), kept.size());
  EXPECT_FALSE(out.truncateTo(kept.size() + 1));  // never longer than written
  ASSERT_TRUE(out.write("<EOR>"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(testing::readFile(path), kept + "<EOR>");
}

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

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::atomic<int> threadsRefused{0};
int refuseThread(pthread_t*, void* (*)(void*), void*) {
  ++threadsRefused;
  return EAGAIN;
}

// Without a thread to write behind, the caller writes every buffer itself, and asks for a
// thread only once.
TEST(OutputFile, WritesItselfWhenNoThreadCanBeHad) {
  const testing::TempDir dir;
  const std::string path = dir.file("out.adi");
  std::string expected;
  OutputFile out;
  out.setThreadStarter(refuseThread);
  threadsRefused = 0;
  ASSERT_TRUE(out.create(path));
  for (int n = 0; expected.size() < (std::size_t{7} << 20); ++n) {
    const std::string piece = std::string(n % 5001, 'a' + n % 26) + "\r\n";
    ASSERT_TRUE(out.write(piece));
    expected += piece;
  }
  ASSERT_TRUE(out.close());
  EXPECT_TRUE(testing::readFile(path) == expected);
  EXPECT_EQ(threadsRefused, 1);
}

// Several outputs take the places of what stood at their names together or not at all: when the
// last cannot (a folder took its name meanwhile), what stood at the others is back, as it was,
// and nothing of the new files is left.
TEST(OutputFile, PutsOutputsInPlaceTogetherOrNotAtAll) {
  struct Case {
    const char* name;
    std::function<void(const testing::TempDir&)> before;  // what stands at "first.adi"
    std::function<void(const testing::TempDir&)> check;
  };
  const Case cases[] = {
      {"an older output", [](const testing::TempDir& d) { d.write("first.adi", "OLD"); },
       [](const testing::TempDir& d) { EXPECT_EQ(testing::readFile(d.file("first.adi")), "OLD"); }},
      {"nothing", [](const testing::TempDir&) {},
       [](const testing::TempDir& d) { EXPECT_FALSE(testing::pathExists(d.file("first.adi"))); }},
      {"a symbolic link",
       [](const testing::TempDir& d) {
         d.write("victim.txt", "PRECIOUS");
         std::filesystem::create_symlink("victim.txt", d.file("first.adi"));
       },
       [](const testing::TempDir& d) {
         EXPECT_EQ(std::filesystem::read_symlink(d.file("first.adi")), "victim.txt");
         EXPECT_EQ(testing::readFile(d.file("victim.txt")), "PRECIOUS");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    c.before(dir);
    const std::vector<std::string> before = entriesOf(dir.path());
    OutputFile first;
    OutputFile second;
    ASSERT_TRUE(first.create(dir.file("first.adi")));
    ASSERT_TRUE(second.create(dir.file("second.adi")));
    ASSERT_TRUE(first.write("new first"));
    ASSERT_TRUE(second.write("new second"));
    std::filesystem::create_directory(dir.file("second.adi"));
    dir.write("second.adi/inside.txt", "x");
    OutputFile* const both[] = {&first, &second};
    EXPECT_EQ(putInPlaceTogether(both).value_or(""),
              "Cannot create " + dir.file("second.adi") + ": Is a directory");
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    c.check(dir);
    std::filesystem::remove_all(dir.file("second.adi"));
    EXPECT_EQ(entriesOf(dir.path()), before);

    // Once nothing is in the way, both take their places.
    ASSERT_TRUE(first.create(dir.file("first.adi")));
    ASSERT_TRUE(second.create(dir.file("second.adi")));
    ASSERT_TRUE(first.write("new first"));
    ASSERT_TRUE(second.write("new second"));
    EXPECT_EQ(putInPlaceTogether(both), std::nullopt);
    EXPECT_EQ(testing::readFile(dir.file("first.adi")), "new first");
    EXPECT_EQ(testing::readFile(dir.file("second.adi")), "new second");
  }
}

// An output whose writing failed is not put in place: what stood at its name stays whole.
TEST(OutputFile, AFailedWriteLeavesWhatStoodAtTheName) {
  const testing::TempDir dir;
  const std::string path = dir.write("out.adi", "OLD");
  OutputFile out;
  ASSERT_TRUE(out.create(path));
  {
    const testing::FileSizeLimit limit(64 << 10);
    for (int n = 0; n < 100 && out.write(std::string(4096, 'x')); ++n) {
    }
    EXPECT_FALSE(out.close());
  }
  EXPECT_EQ(out.error(), "Cannot write " + path + ": File too large");
  EXPECT_EQ(testing::readFile(path), "OLD");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"out.adi"});
}

// Where files without names are missing, an output is written under a name beside its own; one
// that a killed writer left there is removed by the next output of that name, and nothing else:
// not one a living writer holds (locked), nor one of another output, nor a name that only looks
// alike.
TEST(OutputFile, RemovesWhatKilledWritersLeftUnderItsName) {
  const testing::TempDir dir;
  const std::vector<std::string> kept = {
      ".other.adi.logsieve-Ab3dEf9h",  // another output's
      ".out.adi.logsieve-short",       // not eight letters
      ".out.adi.logsieve-Ab3dEf9h.x",  // more after them
      "out.adi.logsieve-Ab3dEf9h",     // no dot before
  };
  for (const std::string& name : kept) dir.write(name, "x");
  const std::string left = dir.write(".out.adi.logsieve-Ab3dEf9h", "left by a killed run");
  const std::string living = dir.write(".out.adi.logsieve-Zz0yYx1w", "a living run's");
  const int held = ::open(living.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // Not while another run puts its outputs in place in the folder.
  {
    OutputFolderLock other;
    ASSERT_TRUE(other.take(dir.path(), nullptr));
    OutputFile out;
    ASSERT_TRUE(out.create(dir.file("out.adi")));
    out.discard();
    EXPECT_TRUE(testing::pathExists(left));
  }
  OutputFile out;
  ASSERT_TRUE(out.create(dir.file("out.adi")));
  out.discard();
  EXPECT_FALSE(testing::pathExists(left));
  EXPECT_TRUE(testing::pathExists(living));
  for (const std::string& name : kept) EXPECT_TRUE(testing::pathExists(dir.file(name))) << name;
  ::close(held);
}

// What the system would refuse at the end is refused at the start, before anything is written.
TEST(OutputFile, ProblemsKnownBeforeWritingAreFoundAtTheStart) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.file("folder.adi"));
  const std::string longName = dir.file(std::string(256, 'n'));
  const std::string longPath = dir.file(std::string(4096, 'p'));
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir.file("fine.adi"), ""},
      {dir.file("folder.adi"), "Is a directory"},
      {longName, "File name too long"},
      {longPath, "File name too long"},
      {dir.file("missing/out.adi"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    const std::string expected =
        c.problem.empty() ? "" : "Cannot create " + c.path + ": " + c.problem;
    EXPECT_EQ(outputProblem(c.path).value_or(""), expected);
    OutputFile out;
    EXPECT_EQ(out.create(c.path), c.problem.empty());
    EXPECT_EQ(out.error(), expected);
  }
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"folder.adi"});
}

// An output name that leaves no room for the name it is written under beside it still works.
TEST(OutputFile, ANameAtTheSystemsLimitIsPutInPlace) {
  const testing::TempDir dir;
  const std::string name = std::string(251, 'n') + ".adi";
  const std::string path = dir.write(name, "OLD");
  OutputFile out;
  ASSERT_TRUE(out.create(path));
  ASSERT_TRUE(out.write("new"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(testing::readFile(path), "new");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name});
}

}  // namespace
}  // namespace logsieve::base
