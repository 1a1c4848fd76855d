// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "settings/atomic_file.h"
#include "settings/date_format.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace logsieve::settings {
namespace {

using filter::CalendarDate;

// A test name made of the case's label.
std::string testName(std::string_view label) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in a parameter name, hence the '_' for
  // blanks and commas. The cast is needed because isalnum is undefined for a negative char.
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Builds the settings from memory, so that the tests of parsing and editing need no file on disk.
IniFile parsed(std::string_view text) {
  IniFile ini;
  ini.parse(text);
  return ini;
}

TEST(IniFile, ReadsSectionsAndKeysIgnoringCaseAndBlanks) {
  // LF, CR LF and CR alone all end a line here, and the last line has no ending at all.
  const IniFile ini = parsed(
      "[General]\n"
      "File Name = \t C:\\logs\\my log.adi \t\n"
      "Display errors=0\n"
      "[ band ]\n"
      "20m=1\n"
      "Empty=\n"
      "[Mode]\r\n"
      "CW=1\r"
      "SSB=1");
  // Blanks and tabs around the value go, the blank inside it stays, and backslashes are plain
  // characters.
  EXPECT_EQ(ini.readString("general", "FILE NAME", "x"), "C:\\logs\\my log.adi");
  // The fallback is the opposite of the expected value in these readBool calls, so a key that was
  // not found would fail the test.
  EXPECT_FALSE(ini.readBool("GENERAL", "display errors", true));
  EXPECT_TRUE(ini.readBool("Band", "20M", false));
  EXPECT_TRUE(ini.hasKey("Band", "Empty"));
  // A key with nothing after '=' exists and reads as empty; the fallback is for a key that is
  // missing.
  EXPECT_EQ(ini.readString("Band", "Empty", "x"), "");
  EXPECT_EQ(ini.readString("Band", "Missing", "x"), "x");
  EXPECT_TRUE(ini.readBool("Mode", "CW", false));
  EXPECT_TRUE(ini.readBool("Mode", "SSB", false));
  EXPECT_TRUE(ini.hasSection("MODE"));
  EXPECT_FALSE(ini.hasSection("Zones"));
}

TEST(IniFile, SectionAppearingTwiceReadsAsOneWithTheFirstKeyWinning) {
  const IniFile ini = parsed("[Band]\n20M=1\n20m=0\n[Mode]\nCW=1\n[BAND]\n20M=0\n40M=1\n");
  // Three lines match 20M, with 1, 0 and 0; the first decides. 40M stands only in the second
  // [BAND] and is still found.
  EXPECT_TRUE(ini.readBool("Band", "20M", false));
  EXPECT_TRUE(ini.readBool("Band", "40M", false));
}

TEST(IniFile, ValueIsCutAfter2047Characters) {
  const std::string longValue(3000, 'a');
  // The blanks are trimmed before the cut. If they counted, the two in front would leave only 2045
  // letters.
  const IniFile ini = parsed("[General]\nComment=  " + longValue + "  \n");
  EXPECT_EQ(ini.readString("General", "Comment", ""), std::string(2047, 'a'));
}

// Some editors start a UTF-8 file with a byte-order mark: it must not hide the first section,
// and it is written back as it was.
TEST(IniFile, ByteOrderMarkIsSkippedAndKept) {
  IniFile ini = parsed("\xEF\xBB\xBF[General]\r\nCall=DL1ABC\r\n");
  EXPECT_EQ(ini.readString("General", "Call", ""), "DL1ABC");
  ini.writeString("General", "Call", "K1XX");
  // The edit replaces one line; the mark in front and the CR LF endings come back unchanged.
  EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[General]\r\nCall=K1XX\r\n");
}

TEST(IniFile, Character26EndsTheText) {
  const IniFile ini = parsed("[General]\nCall=DL1ABC\n\x1a\nOperator=K1XX\n");
  EXPECT_TRUE(ini.hasKey("General", "Call"));
  // The key after the mark is dropped although its line is well formed.
  EXPECT_FALSE(ini.hasKey("General", "Operator"));
}

// One value text and the number it must read as. No case holds the text 99, so an expected 99
// means that the text was refused.
struct IntCase {
  const char* text;
  std::int32_t expected;  // the fallback is 99
};

class IniIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniIntTest, ReadsThirtyTwoBitIntegers) {
  const IntCase& c = GetParam();
  const IniFile ini = parsed(std::string("[S]\nKey=") + c.text + "\n");
  EXPECT_EQ(ini.readInt("S", "Key", 99), c.expected) << '"' << c.text << '"';
}

// Decimal numbers must fit a signed 32-bit integer: 2147483647 is read, 2147483648 gives the
// fallback. Hexadecimal ones are taken as a 32-bit pattern, so 0xFFFFFFFF is -1, while 0x100000000
// needs a 33rd bit and is refused. The whole value has to be a number: "12abc" does not read as
// 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniIntTest,
    ::testing::Values(IntCase{"42", 42}, IntCase{"-1", -1}, IntCase{"007", 7},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", 99}, IntCase{"-2147483649", 99}, IntCase{"0x1F", 31},
                      IntCase{"0X1f", 31}, IntCase{"0xFFFFFFFF", -1}, IntCase{"0x100000000", 99},
                      IntCase{"0x", 99}, IntCase{"0x-1", 99}, IntCase{"x", 99}, IntCase{"", 99},
                      IntCase{"1.5", 99}, IntCase{"12abc", 99}, IntCase{"1 2", 99},
                      IntCase{"yes", 99}));

// Each text is read with both fallbacks. Equal results mean that the value itself decided; results
// that follow the fallback mean that it was no integer.
struct BoolCase {
  const char* text;
  bool whenFallbackFalse;
  bool whenFallbackTrue;
};

class IniBoolTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(IniBoolTest, AnyNonZeroIntegerIsTrue) {
  const BoolCase& c = GetParam();
  const IniFile ini = parsed(std::string("[S]\nKey=") + c.text + "\n");
  EXPECT_EQ(ini.readBool("S", "Key", false), c.whenFallbackFalse) << c.text;
  EXPECT_EQ(ini.readBool("S", "Key", true), c.whenFallbackTrue) << c.text;
}

// "yes" and the empty value are not integers, so they give the fallback and not a fixed true or
// false.
INSTANTIATE_TEST_SUITE_P(Cases, IniBoolTest,
                         ::testing::Values(BoolCase{"1", true, true}, BoolCase{"0", false, false},
                                           BoolCase{"2", true, true}, BoolCase{"-1", true, true},
                                           BoolCase{"0x1", true, true},
                                           BoolCase{"0x0", false, false},
                                           BoolCase{"yes", false, true},
                                           BoolCase{"", false, true}));

// The whole text before and after one edit. The label also becomes the test's name through
// testName, so two labels must still differ once their blanks and punctuation are underscores.
struct EditCase {
  const char* label;
  const char* before;
  std::function<void(IniFile&)> edit;
  const char* after;
};

class IniEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, EditsInPlaceAndKeepsTheRest) {
  const EditCase& c = GetParam();
  IniFile ini = parsed(c.before);
  c.edit(ini);
  // Comparing the full text also catches changes to comments, stray lines, blank lines and line
  // ends that the edit should not touch.
  EXPECT_EQ(ini.text(), c.after) << c.label;
}

// A replaced line is written anew as key=value in the caller's spelling, so "CALL = old" becomes
// "Call=DL1ABC" without the blanks. A new section first completes a last line that has no ending,
// using the CR LF found in the file. A value is cut at its first line break; otherwise "a\nb=1"
// would put a key b into the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEditTest,
    ::testing::Values(
        EditCase{"nothing changed keeps every byte",
                 "; made by hand\r\n[General]\r\n  Call = DL1ABC \r\nstray line\n\n[Other]\rx=1",
                 [](IniFile&) {},
                 "; made by hand\r\n[General]\r\n  Call = DL1ABC \r\nstray line\n\n[Other]\rx=1"},
        EditCase{"a key is replaced in its line, whatever its case",
                 "[General]\nCALL = old\nOperator=K1XX\n",
                 [](IniFile& ini) { ini.writeString("general", "Call", "DL1ABC"); },
                 "[General]\nCall=DL1ABC\nOperator=K1XX\n"},
        EditCase{"a new key follows the last key of its section",
                 "[General]\nCall=DL1ABC\n\n; next\n[Band]\n20M=1\n",
                 [](IniFile& ini) { ini.writeBool("General", "Use Call filter", true); },
                 "[General]\nCall=DL1ABC\nUse Call filter=1\n\n; next\n[Band]\n20M=1\n"},
        EditCase{"a new section goes at the end, with the file's line end",
                 "[General]\r\nCall=DL1ABC",
                 [](IniFile& ini) { ini.writeInt("Band", "Count", -1); },
                 "[General]\r\nCall=DL1ABC\r\n[Band]\r\nCount=-1\r\n"},
        EditCase{"a key missing from the first occurrence is replaced in the second",
                 "[Band]\n20M=1\n[Mode]\n[BAND]\n40M=1\n",
                 [](IniFile& ini) {
                   // 40M exists only in the second [BAND], so it is changed there and not added to
                   // the first.
                   ini.writeBool("Band", "40M", false);
                   // 80M is in neither occurrence, so it is added after the last key of the first
                   // one.
                   ini.writeBool("Band", "80M", true);
                 },
                 "[Band]\n20M=1\n80M=1\n[Mode]\n[BAND]\n40M=0\n"},
        EditCase{"deleting a key removes it from every occurrence",
                 "[Date]\nDate from=01/02/23\nDate to=01/03/23\n[date]\ndate FROM=x\n",
                 [](IniFile& ini) { ini.deleteKey("DATE", "Date from"); },
                 "[Date]\nDate to=01/03/23\n[date]\n"},
        EditCase{"an erased section is written again at the end",
                 "[ADIF Fields]\nField 0=CALL\n\n[General]\nCall=X\n[adif fields]\nField 1=BAND\n",
                 [](IniFile& ini) {
                   // This removes both spellings of the section, with their keys. The write after
                   // it finds no such section and appends a new one; in the reverse order the new
                   // key would be erased too.
                   ini.eraseSection("ADIF Fields");
                   ini.writeBool("ADIF Fields", "Use fields filter", false);
                 },
                 "[General]\nCall=X\n[ADIF Fields]\nUse fields filter=0\n"},
        EditCase{"a value cannot add lines of its own", "",
                 [](IniFile& ini) { ini.writeString("General", "File Name", "a\nb=1\r\nc"); },
                 "[General]\nFile Name=a\n"}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return testName(param.param.label); });

// No case has 2000-01-01 as its text, so that date as the expected one means that the text was
// refused.
struct DateCase {
  const char* pattern;
  const char* text;
  CalendarDate expected;  // the fallback is 2000-01-01
};

class IniDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(IniDateTest, ReadsRealDatesInTheShortForm) {
  const DateCase& c = GetParam();
  const IniFile ini = parsed(std::string("[Date]\nDate from=") + c.text + "\n");
  const CalendarDate fallback{2000, 1, 1};
  EXPECT_EQ(ini.readDate("Date", "Date from", fallback, DateFormat(c.pattern)), c.expected)
      << c.pattern << " " << c.text;
}

// Two-digit years from 69 belong to the 1900s and those up to 68 to the 2000s: 69 is 1969, 68 is
// 2068. The text must match the pattern to its end, so "12/31/2023" fails under %y, which takes
// only "20". The day must exist as well: 02/29 is read for 2024 and refused for 2023.
INSTANTIATE_TEST_SUITE_P(Cases, IniDateTest,
                         ::testing::Values(DateCase{"%m/%d/%y", "12/31/23", {2023, 12, 31}},
                                           DateCase{"%m/%d/%y", "01/01/69", {1969, 1, 1}},
                                           DateCase{"%m/%d/%y", "12/31/68", {2068, 12, 31}},
                                           DateCase{"%m/%d/%y", "02/29/24", {2024, 2, 29}},
                                           DateCase{"%m/%d/%y", "02/29/23", {2000, 1, 1}},
                                           DateCase{"%m/%d/%y", "04/31/23", {2000, 1, 1}},
                                           DateCase{"%m/%d/%y", "13/01/23", {2000, 1, 1}},
                                           DateCase{"%m/%d/%y", "31.12.2023", {2000, 1, 1}},
                                           DateCase{"%m/%d/%y", "12/31/2023", {2000, 1, 1}},
                                           DateCase{"%m/%d/%y", "", {2000, 1, 1}},
                                           DateCase{"%d.%m.%Y", "31.12.2023", {2023, 12, 31}},
                                           DateCase{"%d.%m.%Y", "12/31/23", {2000, 1, 1}}));

TEST(DateFormat, WritesTheShortFormOfTheCLocale) {
  ::setenv("LC_ALL", "C", 1);
  // LC_ALL outranks LC_TIME and LANG, so the machine's own locale has no say here. It must be set
  // before this call, which takes the pattern from the environment.
  const DateFormat format = DateFormat::fromEnvironment();
  EXPECT_EQ(format.pattern(), "%m/%d/%y");
  EXPECT_EQ(format.format({2009, 1, 5}), "01/05/09");
  EXPECT_EQ(format.format({1999, 12, 31}), "12/31/99");
  EXPECT_EQ(format.parse("01/05/09"), (CalendarDate{2009, 1, 5}));
}

TEST(IniFileStorage, LoadsWhatItSavedAndTellsAMissingFromAnUnreadableFile) {
  const testing::TempDir dir;
  IniFile ini;
  ini.writeString("General", "Call", "DL1ABC");
  // save() returns the reason of a failure, so an empty optional means success.
  ASSERT_EQ(ini.save(dir.file("a.ini")), std::nullopt);
  // Settings that started empty have no line end to copy, and LF is used.
  EXPECT_EQ(testing::readFile(dir.file("a.ini")), "[General]\nCall=DL1ABC\n");

  const IniFile::Load loaded = IniFile::load(dir.file("a.ini"));
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_EQ(loaded.file.readString("General", "Call", ""), "DL1ABC");

  // A missing file is not an error: found is false and error stays empty. A file that is there but
  // cannot be used has found true and an error, as the next test shows.
  const IniFile::Load missing = IniFile::load(dir.file("none.ini"));
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.error, std::nullopt);
}

// Only a regular file of at most 1 MiB is read: a device or FIFO could give data without end,
// a huge file would take as much memory. Such a file is found but has an error.
TEST(IniFileStorage, ReadsOnlyRegularFilesOfAtMostOneMebibyte) {
  const testing::TempDir dir;
  const std::string fifo = dir.file("fifo.ini");
  // A plain open of a FIFO for reading waits until someone writes to it. Nobody does here, so
  // load() must turn it away without waiting, or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string line = "[General]\nCall=DL1ABC\n";
  std::string atLimit = line;
  // The padding follows a line end and so forms one long comment line. The file gets exactly the
  // largest size allowed while its key stays readable; one more ';' puts the next file over the
  // limit.
  atLimit.resize(IniFile::kMaxFileSize, ';');
  const struct {
    std::string path;
    std::optional<std::string> error;
  } cases[] = {
      {dir.path(), "not a regular file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.write("limit.ini", atLimit), std::nullopt},
      {dir.write("over.ini", atLimit + ";"), "larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const IniFile::Load loaded = IniFile::load(c.path);
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.error, c.error);
    // With an error the returned settings hold nothing of the file, so the read gives its
    // fallback.
    EXPECT_EQ(loaded.file.readString("General", "Call", "none"), c.error ? "none" : "DL1ABC");
  }
}

TEST(IniFileStorage, ReplacingAFileKeepsALinkToIt) {
  const testing::TempDir dir;
  const std::string real = dir.write("real.ini", "[General]\nCall=OLD\n");
  std::filesystem::create_symlink(real, dir.file("link.ini"));
  // Renaming a new file onto the link's own name would put a plain file in place of the link and
  // leave real.ini with its old text. The replacement has to go to the file that the link points
  // to.
  ASSERT_EQ(replaceFileAtomically(dir.file("link.ini"), "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ini")));
  EXPECT_EQ(testing::readFile(real), "new");
}

TEST(IniFileStorage, FailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
  const testing::TempDir dir;
  const std::string old = "[General]\nCall=OLD\n";
  const std::string path = dir.write("logsieve.ini", old);
  std::optional<std::string> error;
  {
    // The old file has 19 bytes and the new text 1000, so the write runs into the limit of 64 part
    // way. The block confines the limit to this one call.
    const testing::FileSizeLimit limit(64);
    error = replaceFileAtomically(path, std::string(1000, 'x'));
  }
  // An ASSERT, since the next line dereferences the error.
  ASSERT_NE(error, std::nullopt);
  EXPECT_EQ(*error, "File too large");
  EXPECT_EQ(testing::readFile(path), old);
  // The folder may hold only the settings file; a temporary file left behind would make the count
  // 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace logsieve::settings
