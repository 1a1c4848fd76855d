// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "logsieve/version.h"
#include "support/cli_run.h"
#include "support/pinned_clock.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::cli {
namespace {

using testing::TempDir;

using testing::runWith;

// Drives the command-line program from argument list to exit code, output text and files on disk.
// Several tests write a log into a temporary folder, run it against the shipped lists through
// runWith, then check that a refusal names its cause and leaves no output behind. Usage, list and
// profile problems give kExitUsage, while a bad source or an output that cannot be created gives
// kExitFailed. The second record of this log has a line break inside its NOTES value, counted in
// the length of 10.
const std::string kLog =
    "Header\r\n<EOH>\r\n"
    "<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <EOR>\r\n"
    "<CALL:4>K1XX <BAND:3>40M <MODE:3>SSB <NOTES:10>two\r\nlines <EOR>\r\n";

TEST(Cli, OutputPathsFollowTheSourceAsGiven) {
  TempDir dir;
  dir.write("log.adif", kLog);
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto result = runWith({"--lists", testing::dataFolder(), "log.adif"});
  // The working directory belongs to the whole process, so it is put back before any check of the
  // run's result.
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(result.exitCode, kExitOk) << result.err;
  // A relative source gives a relative output name, and the adif ending is kept.
  EXPECT_NE(result.out.find("in file:\nlog_filtered.adif\n"), std::string::npos) << result.out;
  EXPECT_TRUE(testing::pathExists(dir.file("log_unfiltered.adif")));
}

TEST(Cli, MissingListFilesAreAllReportedAndNothingIsWritten) {
  TempDir dir;
  TempDir emptyLists;
  const std::string source = dir.write("log.adi", kLog);
  const auto result = runWith({"--lists", emptyLists.path(), source});
  EXPECT_EQ(result.exitCode, kExitUsage);
  // The whole error text is compared, so the order of the lists and the second ADIFModes.txt
  // message are part of what is fixed here.
  EXPECT_EQ(result.err,
            "ADIFDXCC.txt file not found!\nApplication will be terminated.\n"
            "ADIFBands.txt file not found!\nApplication will be terminated.\n"
            "ADIFModes.txt file not found!\nApplication will be terminated.\n"
            "ADIFModes.txt file not found!\nApplication will be terminated.\n");
  EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));
}

TEST(Cli, MissingSourceAndBadUsage) {
  const auto missing = runWith({"--lists", testing::dataFolder(), "/nonexistent/log.adi"});
  EXPECT_EQ(missing.exitCode, kExitFailed);
  EXPECT_EQ(missing.err, "Source file not exists!\n");

  EXPECT_EQ(runWith({}).exitCode, kExitUsage);
  EXPECT_EQ(runWith({"--on-data-error", "maybe", "x.adi"}).exitCode, kExitUsage);
  // An empty name is no name: ignoring it would run without the profile the user meant.
  for (const char* option : {"--settings", "--lists", "--stats-json"}) {
    const auto empty = runWith({option, "", "x.adi"});
    EXPECT_EQ(empty.exitCode, kExitUsage) << option;
    EXPECT_NE(empty.err.find(option), std::string::npos) << empty.err;
  }
}

TEST(Cli, HelpShowsExamplesAndVersionNamesTheProgram) {
  const auto help = runWith({"--help"});
  EXPECT_EQ(help.exitCode, kExitOk);
  EXPECT_NE(help.out.find("Examples:\n  logsieve-cli --settings"), std::string::npos) << help.out;
  // Asked alone or beside a source: the version and nothing run.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--version", "/nonexistent/log.adi"}}) {
    // The source in the second round does not exist, so success with an empty error text shows
    // that it was not looked for.
    const auto version = runWith(args);
    EXPECT_EQ(version.exitCode, kExitOk);
    EXPECT_EQ(version.out, std::string("logsieve-cli ") + kVersionText + "\n");
    EXPECT_EQ(version.err, "");
  }
}

// On a terminal the progress line is drawn over itself with carriage returns and wiped before
// any message, so the final message starts on a clean line; elsewhere stderr stays quiet.
TEST(Cli, AProgressLineOnlyWhenAskedAndWipedBeforeMessages) {
  TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  // The QSO-count filter takes its counts from the analysis, which shows its own progress.
  const std::string profile =
      dir.write("profile.ini", "[General]\nUse QSO numbers filter=1\nQSO numbers=1\n");
  const std::vector<std::string> args = {"--lists", testing::dataFolder(), "--settings", profile,
                                         source};
  const auto quiet = runWith(args);
  // Read now, because the second run writes to the same output path.
  const std::string filtered = testing::readFile(dir.file("log_filtered.adi"));
  std::ostringstream out;
  std::ostringstream err;
  StopFlag stop{false};
  // runCli is called directly because the progress line has to be switched on; an interval of zero
  // leaves no wait between draws, which a log this small needs.
  const int code = runCli(args, out, err, stop, testing::pinnedTime,
                          ProgressLine{.enabled = true, .interval = std::chrono::milliseconds(0)});
  EXPECT_EQ(code, kExitOk);
  EXPECT_EQ(out.str(), quiet.out);
  EXPECT_EQ(quiet.err, "");
  const std::string progress = err.str();
  EXPECT_NE(progress.find("\rReading: "), std::string::npos) << progress;
  EXPECT_NE(progress.find("\rFiltering: "), std::string::npos) << progress;
  EXPECT_EQ(progress.find('\n'), std::string::npos) << progress;
  // The text ends in a carriage return, so the search starts one character before it. For a text
  // of return, AB, return, two blanks, return, the size is 7 and the found index 3, so 7 - 3 - 2 =
  // 2 blanks must stand before the last return.
  const std::size_t lastLine = progress.find_last_of('\r', progress.size() - 2);
  EXPECT_EQ(progress.substr(lastLine + 1), std::string(progress.size() - lastLine - 2, ' ') + "\r");
  EXPECT_EQ(testing::readFile(dir.file("log_filtered.adi")), filtered);
}

TEST(Cli, SourceWithoutHeaderEndIsRefusedBeforeAnythingIsWritten) {
  // An empty file, a log that starts with a record, and one whose header ends in a different tag.
  for (const std::string log : {"", "<CALL:4>DL1A <EOR>\r\n", "<eh>\n<CALL:4>DL1A <EOR>\n"}) {
    TempDir dir;
    const std::string source = dir.write("log.adi", log);
    const auto result = runWith({"--lists", testing::dataFolder(), source});
    EXPECT_EQ(result.exitCode, kExitFailed);
    EXPECT_EQ(result.err, "<EOH> not found - no valid ADIF file!\n");
    EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));
    EXPECT_FALSE(testing::pathExists(dir.file("log_unfiltered.adi")));
  }
}

TEST(Cli, AnOutputThatCannotBeWrittenFailsNamingTheFileAndLeavesTheSource) {
  TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  // A folder already at the output path makes opening it for writing fail even for root, which
  // permission bits would not.
  ASSERT_EQ(::mkdir(dir.file("log_filtered.adi").c_str(), 0700), 0);
  const auto result = runWith({"--lists", testing::dataFolder(), source});
  EXPECT_EQ(result.exitCode, kExitFailed);
  EXPECT_EQ(result.err, "Cannot create " + dir.file("log_filtered.adi") + ": Is a directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(testing::readFile(source), kLog);
}

// Something at the path that is no readable file, with a source the analysis would refuse: the
// profile is read first.
TEST(Cli, AProfileIsReadBeforeTheSource) {
  const TempDir dir;
  const std::string noHeader = dir.write("plain.adi", "<CALL:4>DL1A <EOR>\n");
  const auto folder =
      runWith({"--settings", dir.path(), "--lists", testing::dataFolder(), noHeader});
  // The source alone would give kExitFailed, so this code shows which of the two was looked at
  // first.
  EXPECT_EQ(folder.exitCode, kExitUsage);
  EXPECT_EQ(folder.err, "Cannot read " + dir.path() + ": not a regular file\n");
}

}  // namespace
}  // namespace logsieve::cli
