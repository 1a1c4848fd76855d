// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::cli {
namespace {

using Json = nlohmann::json;
using testing::TempDir;

// Runs the command-line program on small ADIF logs and checks what the statistics options print
// and what they put into the JSON file. printedTable and jsonTable bring both forms down to rows
// of words, so one comparison shows that they agree whatever the column padding. The remaining
// tests cover the award tables, when the JSON file is written, and which paths it must refuse.
// This shared log has two paper cards sent, one received and one LoTW confirmation over two years,
// from which the expected shares below follow.
const std::string kLog =
    "Header\r\n<EOH>\r\n"
    "<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230101 <QSL_SENT:1>Y <EOR>\r\n"
    "<CALL:4>K1XX <BAND:3>40M <MODE:3>SSB <QSO_DATE:8>20220615 <QSL_SENT:1>Y <QSL_RCVD:1>Y "
    "<EOR>\r\n"
    "<CALL:4>G3AB <FREQ:6>14.074 <MODE:3>FT8 <QSO_DATE:8>20230105 <LOTW_QSL_RCVD:1>Y <EOR>\r\n";

using testing::runWith;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> list;
  for (std::string word; in >> word;) list.push_back(word);
  return list;
}

// The printed lines of the table under `heading` (up to the next blank line), as words.
std::vector<std::vector<std::string>> printedTable(const std::string& out,
                                                   const std::string& heading) {
  std::istringstream in(out);
  std::vector<std::vector<std::string>> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside) {
      // The heading must be the whole line, and it only switches reading on, so it does not become
      // a row; a heading that is not found leaves the result empty.
      inside = line == heading;
    } else if (line.empty()) {
      break;
    } else if (line.rfind("Total QSOs filtered: ", 0) != 0) {
      // The total line is left out, since the JSON tables have no such row.
      rows.push_back(words(line));
    }
  }
  return rows;
}

std::vector<std::vector<std::string>> jsonTable(const Json& table) {
  std::vector<std::vector<std::string>> rows;
  for (const Json& row : table) {
    std::string joined;
    // Joining with a blank and splitting again drops empty cells and cuts a caption such as " %
    // R/S" into two words, just as happens to the printed line.
    for (const Json& cell : row) joined += cell.get<std::string>() + " ";
    rows.push_back(words(joined));
  }
  return rows;
}

TEST(CliStats, JsonMatchesThePrintedTables) {
  TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  const std::string jsonPath = dir.file("stats.json");
  const auto result =
      runWith({"--lists", testing::dataFolder(), "--stats", "--stats-json", jsonPath, source});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(result.out.rfind("End of Filtering!", 0), 0u);

  const Json json = Json::parse(testing::readFile(jsonPath));
  EXPECT_EQ(json["foundCount"], 3);
  EXPECT_EQ(json["band"].size(), 16u);
  EXPECT_EQ(json["band"][0], Json({"", " QSOs", "   %"}));
  // Two of three QSOs are on 20M: one says so in BAND, the other has only FREQ 14.074; 2 / 3 gives
  // 66.7.
  EXPECT_EQ(json["band"][5], Json({"   20M", "      2", "  66.7"}));
  EXPECT_EQ(json["mode"][4], Json({"   --- ", "", ""}));
  EXPECT_EQ(json["month"].size(), 14u);
  EXPECT_EQ(json["year"], Json({{"", " QSOs", "   %"},
                                {"   2022", "      1", "  33.3"},
                                {"   2023", "      2", "  66.7"},
                                {" Total:", "      3", " 100.0"}}));
  EXPECT_EQ(json["qsl"][0], Json({"", "  Sent", "  Rcvd", " % R/S", " % S/T", " % R/T"}));
  // Two cards sent and one received out of three QSOs: 1 / 2 gives 50.0, 2 / 3 gives 66.7 and 1 /
  // 3 gives 33.3.
  EXPECT_EQ(json["qsl"][1], Json({" Paper", "      2", "      1", "  50.0", "  66.7", "  33.3"}));
  EXPECT_EQ(json["bars"]["band"].size(), 14u);
  // Bars skip the header, so bar 4 belongs to row 5, the 20M row. Its second number is that row's
  // share in thousandths, 2 of 3 giving 667; the first number is 667 in the empty bar 0 too.
  EXPECT_EQ(json["bars"]["band"][4], Json({667, 667, true}));
  EXPECT_EQ(json["bars"]["band"][0], Json({667, 0, false}));
  EXPECT_EQ(json["bars"]["mode"][3], Json({0, 0, false}));
  EXPECT_EQ(json["bars"]["month"].size(), 12u);
  EXPECT_EQ(json["bars"]["year"], Json({{667, 333, true}, {667, 667, true}}));
  EXPECT_EQ(json["pies"].size(), 9u);
  EXPECT_EQ(json["pies"][0], Json({100, 50, true}));
  EXPECT_EQ(json["pies"][1], Json({0, 1, true}));
  EXPECT_EQ(json["pies"][2], Json({0, 0, false}));
  EXPECT_EQ(json["captions"], Json::parse(R"({"ratioRow": "Received/Send", "ratioRowVisible": true,
      "sentTotalVisible": true, "receivedTotalVisible": true, "paperVisible": true,
      "lotwVisible": true, "eqslVisible": false, "totalFiltered": "Total QSOs filtered: 3"})"));

  const std::pair<const char*, const char*> tables[] = {
      {"QSOs/Band", "band"}, {"QSOs/Mode", "mode"}, {"QSOs/month", "month"},
      {"QSOs/year", "year"}, {"QSLs", "qsl"},
  };
  for (const auto& [heading, key] : tables) {
    SCOPED_TRACE(heading);
    EXPECT_EQ(printedTable(result.out, heading), jsonTable(json[key]));
  }
  // printedTable drops the total line, so its place right under the QSLs heading is checked here.
  EXPECT_NE(result.out.find("\nQSLs\nTotal QSOs filtered: 3\n"), std::string::npos);
}

// Every source counts and every row is shown; an empty cell has no key, "bands" no "All".
TEST(CliStats, AwardTablesInJsonAndPrinted) {
  TempDir dir;
  // JA1A has no DXCC number and gets 339 through COUNTRY; DL1A has neither, which makes it the one
  // QSO without DXCC.
  const std::string source =
      dir.write("log.adi",
                "Header\r\n<EOH>\r\n"
                "<CALL:4>K1XX <BAND:3>40M <DXCC:3>291 <CQZ:1>5 <EOR>\r\n"
                "<CALL:4>K1XX <BAND:3>20M <DXCC:3>291 <CQZ:1>5 <LOTW_QSL_RCVD:1>Y <EOR>\r\n"
                "<CALL:4>JA1A <FREQ:6>14.074 <COUNTRY:5>Japan <CQZ:2>25 <EOR>\r\n"
                "<CALL:4>DL1A <BAND:3>20M <CQZ:2>14 <EQSL_QSL_RCVD:1>Y <EOR>\r\n");
  const std::string jsonPath = dir.file("stats.json");
  const auto result =
      runWith({"--lists", testing::dataFolder(), "--stats", "--stats-json", jsonPath, source});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;

  // An ordered_json keeps the members in file order, which the next check needs and which makes
  // the band order count in the comparison.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(testing::readFile(jsonPath));
  EXPECT_EQ(std::prev(json.end()).key(), "awards");
  // K1XX is worked on two bands but is one country, so the worked total under All is 2 and not 3.
  // Its LoTW confirmation on 20M makes that cell and All a C, while 40M stays W.
  EXPECT_EQ(json["awards"], nlohmann::ordered_json::parse(R"({
    "dxcc": {"bands": ["40M", "20M"],
             "rows": [[291, "UNITED STATES OF AMERICA", {"40M": "W", "20M": "C", "All": "C"}],
                      [339, "JAPAN", {"20M": "W", "All": "W"}]],
             "worked": {"40M": 1, "20M": 2, "All": 2},
             "confirmed": {"40M": 0, "20M": 1, "All": 1},
             "without": 1},
    "cqZones": {"bands": ["40M", "20M"],
                "rows": [[5, "5", {"40M": "W", "20M": "C", "All": "C"}],
                         [14, "14", {"20M": "C", "All": "C"}],
                         [25, "25", {"20M": "W", "All": "W"}]],
                "worked": {"40M": 1, "20M": 3, "All": 3},
                "confirmed": {"40M": 0, "20M": 2, "All": 2},
                "without": 0}})"));

  EXPECT_NE(result.out.find("\nQSLs\nTotal QSOs filtered: 4\n"), std::string::npos);
  // The award tables close the output, so everything from DXCC on is compared exactly, column
  // padding included.
  const std::string printed = result.out.substr(result.out.find("\nDXCC\n"));
  EXPECT_EQ(printed,
            "\nDXCC\n"
            "                              40M 20M All\n"
            "291  UNITED STATES OF AMERICA   W   C   C\n"
            "339  JAPAN                          W   W\n"
            "Worked                          1   2   2\n"
            "Confirmed                       0   1   1\n"
            "Without DXCC: 1\n"
            "\nCQ zones\n"
            "          40M 20M All\n"
            " 5          W   C   C\n"
            "14              C   C\n"
            "25              W   W\n"
            "Worked      1   3   3\n"
            "Confirmed   0   2   2\n"
            "Without CQ zone: 0\n");
}

TEST(CliStats, JsonIsWrittenOnlyAfterAFinishedRun) {
  TempDir dir;
  const std::string jsonPath = dir.file("stats.json");
  // This source has no header end, so the run fails and must leave no JSON file behind.
  const auto noHeader = runWith({"--lists", testing::dataFolder(), "--stats-json", jsonPath,
                                 dir.write("bad.adi", "<CALL:4>DL1A <EOR>\r\n")});
  EXPECT_EQ(noHeader.exitCode, kExitFailed);
  EXPECT_FALSE(testing::pathExists(jsonPath));

  // The folder "missing" is not created, so the log itself is good and only creating the JSON file
  // fails.
  const std::string unwritable = dir.file("missing/stats.json");
  const auto failed = runWith(
      {"--lists", testing::dataFolder(), "--stats-json", unwritable, dir.write("log.adi", kLog)});
  EXPECT_EQ(failed.exitCode, kExitFailed);
  EXPECT_EQ(failed.err, "Cannot create " + unwritable + ": No such file or directory\n");
}

// The JSON file never replaces the source, an output or the profile, however it is named: the
// run is refused before anything is written.
TEST(CliStats, JsonNeverReplacesTheSourceAnOutputOrTheProfile) {
  const struct {
    const char* name;
    const char* json;  // in the folder; "link" is a link to the source
    const char* what;
  } cases[] = {
      {"source", "log.adi", "the source log"},
      {"source through a link", "link", "the source log"},
      {"filtered output", "log_filtered.adi", "an output of the run"},
      {"unfiltered output", "log_unfiltered.adi", "an output of the run"},
      {"text table", "log_filtered.txt", "an output of the run"},
      {"profile", "profile.ini", "the settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir.write("log.adi", kLog);
    // Save as text=1 is on so that log_filtered.txt counts among the outputs.
    const std::string profile = dir.write("profile.ini", "[General]\r\nSave as text=1\r\n");
    // The link has another name but leads to the log, so comparing path texts alone would miss it.
    std::filesystem::create_symlink(source, dir.file("link"));
    const std::string json = dir.file(c.json);
    const auto result = runWith(
        {"--lists", testing::dataFolder(), "--settings", profile, "--stats-json", json, source});
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_EQ(result.err, "Cannot write " + json + ": it is " + c.what + "\n");
    EXPECT_EQ(testing::readFile(source), kLog);
    EXPECT_EQ(testing::readFile(profile), "[General]\r\nSave as text=1\r\n");
    // In the filtered output case this is also the JSON path, so its absence shows that neither
    // was written.
    EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));
  }
}

}  // namespace
}  // namespace logsieve::cli
