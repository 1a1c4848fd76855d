// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/reference_lists.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lists/list_files.h"
#include "lists/name_set.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::lists {
namespace {

using testing::TempDir;
using Entries = std::vector<std::string>;

// Small list files are written to a temporary folder, loaded, and compared with the exact entries
// expected, so trimming, sort order and padding are pinned down byte by byte. Later tests look up
// names in the lists shipped with the program and call the name helpers directly, without files.
// Two properties run through both parts: names match whatever their case, and an empty name is
// never found. One test changes an environment variable for the whole process and must put it back
// before it can fail.
TEST(ListLoading, BandAndModeEntriesAreTrimmedLinesWithBlankLinesKept) {
  TempDir dir;
  struct Case {
    std::string bytes;
    Entries entries;
  };
  // A line end closes a line and opens no further entry: " 20M \t\n40M\r\n\r\n" gives 20M, 40M and
  // one empty entry for the blank line. An empty file still gives one empty entry, not none.
  const Case cases[] = {
      {"", {""}},
      {"20M\r\n", {"20M"}},
      {"20M\r\n\r\n40M", {"20M", "", "40M"}},
      {" 20M \t\n40M\r\n\r\n", {"20M", "40M", ""}},
      {"20M\r40M\n", {"20M", "40M"}},
      {"20M\r\n40M\r\n\x1a" "15M\r\n", {"20M", "40M"}},  // the DOS end mark ends a list
  };
  for (const auto& c : cases) {
    const auto load = loadBandList(dir.write("bands.txt", c.bytes));
    EXPECT_FALSE(load.error.has_value());
    EXPECT_EQ(load.entries, c.entries) << ::testing::PrintToString(c.bytes);
  }
}

TEST(ListLoading, ModesAreSortedIgnoringCaseWithDuplicatesInFileOrder) {
  TempDir dir;
  const auto load =
      loadModeList(dir.write("modes.txt", "SSB\nDOM11\nQSL_RCVD\nDOM-M\nft8\nCW\nFT8\nQSLMSG\n"));
  // The order shows that case is folded downwards: '_' (0x5F) sorts before 'm' (0x6D) but would
  // sort after 'M' (0x4D), so QSL_RCVD comes before QSLMSG. Punctuation counts too, as '-' puts
  // DOM-M before DOM11.
  EXPECT_EQ(load.entries,
            (Entries{"CW", "DOM-M", "DOM11", "ft8", "FT8", "QSL_RCVD", "QSLMSG", "SSB"}));
}

TEST(ListLoading, CountryListKeepsFirstTwoLinesAndOrdersTheRestByNameColumns) {
  TempDir dir;
  const std::string bytes =
      "-     (records without DXCC field)\r\n"
      "0     NONE (not a DXCC entity)\r\n"
      "3     AFGHANISTAN\r\n"
      "1     CANADA\r\n"
      "999\r\n"
      "223   ENGLAND\r\n"
      "5     ALAND IS.\r\n"
      "7     ALAND IS.\r\n";
  const auto load = loadCountryList(dir.write("dxcc.txt", bytes));
  ASSERT_FALSE(load.error.has_value());
  EXPECT_EQ(load.byNumber.size(), 8u);
  EXPECT_EQ(load.byNumber[4], "999");
  // "999" has no name columns, so its empty key sorts ahead of the named entries. The two ALAND
  // IS. lines have equal keys and keep their file order, 5 before 7.
  EXPECT_EQ(load.byName,
            (Entries{"-     (records without DXCC field)", "0     NONE (not a DXCC entity)", "999",
                     "3     AFGHANISTAN", "5     ALAND IS.", "7     ALAND IS.", "1     CANADA",
                     "223   ENGLAND"}));
}

TEST(ListLoading, ShortCountryFileGivesFourEntries) {
  TempDir dir;
  // Files of none, one and three lines all come out with four entries in both orders, so code that
  // reads the leading entries by index stays within bounds.
  for (const std::string bytes :
       {"", "-     none\r\n", "-     none\r\n0     NONE\r\n1     CANADA\r\n"}) {
    const auto load = loadCountryList(dir.write("dxcc.txt", bytes));
    EXPECT_EQ(load.byNumber.size(), 4u) << ::testing::PrintToString(bytes);
    EXPECT_EQ(load.byName.size(), 4u);
  }
}

TEST(ListLoading, MissingFilesAreReportedInStartOrder) {
  TempDir dir;
  const auto load = loadReferenceLists({dir.path()});
  // The mode message is expected twice, so removing duplicates from the errors would break this.
  EXPECT_EQ(load.errors, (Entries{kMissingCountryFileText, kMissingBandFileText,
                                  kMissingModeFileText, kMissingModeFileText}));
}

TEST(ListLoading, FileNamesDifferingInCaseAreAccepted) {
  TempDir dir;
  dir.write("adifbands.TXT", "20M\n");
  dir.write("ADIFMODES.txt", "CW\n");
  dir.write("ADIFDXCC.TXT", "-     none\n0     NONE\n1     CANADA\n2     X\n");
  const auto load = loadReferenceLists({dir.path()});
  EXPECT_TRUE(load.errors.empty());
  EXPECT_EQ(load.lists.bands, (Entries{"20M"}));
  EXPECT_EQ(load.lists.countriesByNumber.size(), 4u);
}

TEST(ListLoading, TheUsersOwnListFolderComesBeforeTheInstalledOne) {
  TempDir dir;
  const std::string own = dir.file("data/logsieve/ADIFBANDS.txt");
  std::filesystem::create_directories(dir.file("data/logsieve"));
  dir.write("data/logsieve/ADIFBANDS.txt", "20M\n");
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // run.
  const std::string previous = saved == nullptr ? "" : saved;
  ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  const std::vector<std::string> folders = defaultListFolders();
  const std::string located = locateListFile(folders, "ADIFBANDS.txt");
  // A relative value is no value.
  ::setenv("XDG_DATA_HOME", "data", 1);
  const std::string ignored = userListFolder();
  if (saved == nullptr)
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);

  // Checked after the variable is restored: a failing ASSERT leaves the test at once and would
  // otherwise pass the changed folder on to later tests. It also guards the index used next.
  ASSERT_GE(folders.size(), 3u);
  EXPECT_EQ(folders.at(1), dir.file("data/logsieve"));
  EXPECT_EQ(located, own);
  EXPECT_NE(ignored, "data/logsieve");
}

TEST(ListLoading, ShippedListsHoldTheNamesTheProgramRelyOn) {
  const auto& lists = testing::shippedLists();
  for (const char* band : {"160M", "20M", "70CM", "23CM"})
    EXPECT_GE(indexOfName(lists.bands, band), 0) << band;
  for (const char* mode : {"SSB", "CW", "FM", "PKT", "RTTY", "Q15", "MTTY"}) {
    EXPECT_GE(indexOfName(lists.modes, mode), 0) << mode;
  }
  EXPECT_EQ(countryNumber(lists.countriesByNumber[0]), "-");
  EXPECT_EQ(lists.countriesByName[0], lists.countriesByNumber[0]);
}

TEST(IndexOfName, IgnoresCaseAndNeverFindsTheEmptyName) {
  // 20M stands at 0 and 3, and the first match wins. The empty entry at 1 is there to show that a
  // search for "" gives -1 even when the list holds one.
  const Entries list{"20M", "", "40m", "20m"};
  EXPECT_EQ(indexOfName(list, "20m"), 0);
  EXPECT_EQ(indexOfName(list, "40M"), 2);
  EXPECT_EQ(indexOfName(list, ""), -1);
  EXPECT_EQ(indexOfName(list, "80M"), -1);

  NameSet set;
  EXPECT_TRUE(set.insert("dl1ab"));
  EXPECT_FALSE(set.insert("DL1AB"));
  // The empty name is accepted as new, yet contains() does not report it afterwards.
  EXPECT_TRUE(set.insert(""));
  EXPECT_TRUE(set.contains("Dl1Ab"));
  EXPECT_FALSE(set.contains(""));
  EXPECT_FALSE(set.contains("DL1AB "));
}

TEST(NameSet, LongAndShortNamesSurviveGrowth) {
  // Keys of up to sixteen bytes lie in the table itself, longer ones beside it; growing the
  // table moves both. Bytes above 127 are never folded.
  NameSet set;
  const auto name = [](int n) {
    std::string text = "call" + std::to_string(n);
    // Every third name gets 17 more bytes, so call0 becomes 22 bytes long and is stored beside the
    // table, while the rest have at most 8.
    if (n % 3 == 0) text += "/verylongsuffix/\xe4";
    return text;
  };
  for (int n = 0; n < 5000; ++n) EXPECT_TRUE(set.insert(name(n)));
  EXPECT_EQ(set.size(), 5000u);
  for (int n = 0; n < 5000; ++n) {
    std::string upper = name(n);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(set.contains(upper)) << upper;
    EXPECT_FALSE(set.insert(upper));
  }
  // 0xC4 is the Latin-1 capital of the 0xE4 that was inserted, so folding high bytes would wrongly
  // make this match.
  EXPECT_FALSE(set.contains("CALL0/VERYLONGSUFFIX/\xc4"));
  EXPECT_FALSE(set.contains("call5000"));
}

TEST(CountryEntries, NumberAndNameKey) {
  EXPECT_EQ(countryNumber("-     (none)"), "-");
  EXPECT_EQ(countryNumber("291   UNITED STATES"), "291");
  EXPECT_EQ(countryNumber("NOBLANK"), "");
  // The name starts at the seventh column, here after three digits and three blanks. A shorter
  // entry has an empty key, and a longer name is cut at 30 characters.
  EXPECT_EQ(countryNameKey("291   UNITED STATES"), "UNITED STATES");
  EXPECT_EQ(countryNameKey("12345"), "");
  EXPECT_EQ(countryNameKey("1     " + std::string(40, 'A')), std::string(30, 'A'));
}

}  // namespace
}  // namespace logsieve::lists
