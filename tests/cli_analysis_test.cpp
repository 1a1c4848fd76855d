// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-cli analyses the log before the run only for a profile that takes something from the
// analysis; every such profile must still get the analysed result.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::cli {
namespace {

using testing::TempDir;

// The analysis sorts the field names: BAND, CALL, GRIDSQUARE.
const std::string kLog =
    "Header\r\n<EOH>\r\n"
    "<CALL:4>DL1A <BAND:3>20M <GRIDSQUARE:4>JO62 <EOR>\r\n"
    "<CALL:4>K1XX <BAND:3>40M <GRIDSQUARE:4>FN42 <EOR>\r\n"
    "<CALL:4>DL1A <BAND:3>40M <EOR>\r\n";

// Each reason to analyse, with the result only the analysis gives: without it the call counts
// are empty, the field name boxes hold nothing (a field filter is refused for want of a field),
// and the fields filter keeps none of the stored names.
TEST(CliAnalysis, EveryProfileThatTakesFromTheAnalysisGetsIt) {
  const struct {
    const char* name;
    std::string profile;
    const char* found;
    const char* filteredLacks;  // a text the filtered output must not hold ("" for none)
  } cases[] = {
      {"calls met twice", "[General]\nUse QSO numbers filter=1\nQSO numbers=2\n", "2", ""},
      {"user field named in another case",
       "[General]\nUse User filter=1\nUser field=gridsquare\nContent=JO*\n", "1", ""},
      {"unique field", "[General]\nUse unique value filter=1\nUnique field=call\n", "2", ""},
      {"external data field by its position",
       "[General]\nUse file data filter=1\nFile field=1\nFile with data={dir}/calls.txt\n", "1",
       ""},
      {"external data field by its name",
       "[General]\nUse file data filter=1\nFile field name=call\nFile with data={dir}/calls.txt\n",
       "1", ""},
      {"fields kept", "[ADIF Fields]\nUse fields filter=1\nField 0=call\n", "3", "<BAND:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir.write("log.adi", kLog);
    dir.write("calls.txt", "K1XX\r\n");
    std::string profile = c.profile;
    if (const auto at = profile.find("{dir}"); at != std::string::npos)
      profile.replace(at, 5, dir.path());
    const std::string settings = dir.write("profile.ini", profile);
    const auto result =
        testing::runWith({"--lists", testing::dataFolder(), "--settings", settings, source});
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find(std::string("Found Records: ") + c.found + "\n"), std::string::npos)
        << result.out;
    if (*c.filteredLacks != '\0') {
      EXPECT_EQ(testing::readFile(dir.file("log_filtered.adi")).find(c.filteredLacks),
                std::string::npos);
    }
  }
}

// Without the analysis a source it would stop at is still reported as the analysis reports it,
// and nothing is written.
TEST(CliAnalysis, ASourceWithoutHeaderEndIsRefusedWithOrWithoutTheAnalysis) {
  for (const char* profile : {"[Band]\nUse band filter=1\n20M=1\n",
                              "[General]\nUse QSO numbers filter=1\nQSO numbers=2\n"}) {
    SCOPED_TRACE(profile);
    TempDir dir;
    const std::string source = dir.write("log.adi", "<CALL:4>DL1A <BAND:3>20M <EOR>\r\n");
    const std::string settings = dir.write("profile.ini", profile);
    const auto result =
        testing::runWith({"--lists", testing::dataFolder(), "--settings", settings, source});
    EXPECT_EQ(result.exitCode, kExitFailed);
    EXPECT_EQ(result.err, "<EOH> not found - no valid ADIF file!\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));
  }
}

}  // namespace
}  // namespace logsieve::cli
