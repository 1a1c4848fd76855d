// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "cli/profile.h"
#include "support/test_files.h"
#include "support/shipped_lists.h"
#include "support/cli_run.h"

namespace logsieve::cli {
namespace {

using testing::TempDir;

using testing::runWith;

// The last record spells both field names and values in lower case, so each test below that
// expects W1AW in the output also checks matching without regard to case.
const std::string kLog =
    "Test log\r\n<EOH>\r\n"
    "<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <EOR>\r\n"
    "<CALL:4>K1XX <BAND:3>40M <MODE:3>SSB <EOR>\r\n"
    "<call:4>W1AW <band:3>20m <mode:3>ssb <EOR>\r\n";

// Counts the direct entries of the folder, subfolders included but not their contents. The
// default-constructed iterator is the end marker.
std::size_t filesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(CliSettings, ProfileSwitchesOnTheCriteriaItNames) {
  const TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  // Written on Windows: CR LF, "File Name" of another machine, which SOURCE replaces.
  const std::string profileText =
      "[General]\r\nFile Name=C:\\Logs\\other.adi\r\n"
      "[Band]\r\nUse band filter=1\r\n20M=1\r\n40M=0\r\n";
  const std::string profile = dir.write("profile.ini", profileText);

  const auto result = runWith({"--settings", profile, "--lists", testing::dataFolder(), source});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // 20M=1 selects DL1A and W1AW (whose band is written 20m), giving 2; 40M=0 leaves K1XX as the 1
  // other record. The two spaces after "Other" are part of the expected text.
  EXPECT_NE(result.out.find("Found Records: 2\nOther  Records: 1\n"), std::string::npos)
      << result.out;
  const std::string filtered = testing::readFile(dir.file("log_filtered.adi"));
  const std::string unfiltered = testing::readFile(dir.file("log_unfiltered.adi"));
  EXPECT_NE(filtered.find("DL1A"), std::string::npos);
  EXPECT_NE(filtered.find("W1AW"), std::string::npos);
  EXPECT_EQ(filtered.find("K1XX"), std::string::npos);
  EXPECT_NE(unfiltered.find("K1XX"), std::string::npos);

  // The profile is never written, nor anything beside it.
  EXPECT_EQ(testing::readFile(profile), profileText);
  // The four are log.adi, profile.ini and the two outputs; a temporary or backup file left behind
  // would make it five.
  EXPECT_EQ(filesIn(dir.path()), 4u);
}

TEST(CliSettings, ProfileRestoresTheFieldsToKeepFromTheAnalysedSource) {
  const TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  // The stored list mixes three situations: "mode" differs in case from the first two records,
  // GRIDSQUARE occurs nowhere in the log, and CALL comes after MODE although the records put it
  // first.
  const std::string profile = dir.write(
      "profile.ini",
      "[ADIF Fields]\nUse fields filter=1\nField 0=mode\nField 1=GRIDSQUARE\nField 2=CALL\n"
      "[Mode]\nUse mode filter=1\nSSB=1\n");

  const auto result = runWith({"--settings", profile, "--lists", testing::dataFolder(), source});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  const std::string filtered = testing::readFile(dir.file("log_filtered.adi"));
  // Kept fields follow the profile's order, not the record's, and the absent GRIDSQUARE leaves no
  // trace.
  EXPECT_NE(filtered.find("<MODE:3>SSB <CALL:4>K1XX <EOR>"), std::string::npos) << filtered;
  // The field names come out in upper case even for the lower-case record, while its value "ssb"
  // stays as written.
  EXPECT_NE(filtered.find("<MODE:3>ssb <CALL:4>W1AW <EOR>"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("BAND"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("DL1A"), std::string::npos) << filtered;
}

TEST(CliSettings, ProfileThatCannotBeReadEndsWithExitTwo) {
  const TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  const std::string missing = dir.file("none.ini");
  const auto result = runWith({"--settings", missing, "--lists", testing::dataFolder(), source});
  EXPECT_EQ(result.exitCode, kExitUsage);
  // The tail is the system's own text for a missing file, so this comparison depends on the
  // platform's wording.
  EXPECT_EQ(result.err, "Cannot read " + missing + ": No such file or directory\n");
  EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));

  // Something at the path that is no readable file, with a source the analysis would refuse:
  // the profile is read first.
  const std::string noHeader = dir.write("plain.adi", "<CALL:4>DL1A <EOR>\n");
  // The folder exists, so this takes a different refusal from the missing file above. Were the
  // source examined first, the lack of <EOH> would end the run with kExitFailed instead of
  // kExitUsage.
  const auto folder = runWith({"--settings", dir.path(), "--lists", testing::dataFolder(), noHeader});
  EXPECT_EQ(folder.exitCode, kExitUsage);
  EXPECT_EQ(folder.err, "Cannot read " + dir.path() + ": not a regular file\n");
}

}  // namespace
}  // namespace logsieve::cli
