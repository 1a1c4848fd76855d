// SPDX-License-Identifier: GPL-3.0-or-later
// The run and the analysis read the same bytes into the same records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/record_agreement.h"
#include "support/test_files.h"

namespace logsieve::testing {
namespace {

// Runs logs through recordDisagreement, which gives an empty text when both ways of reading find
// the same records. The logs come from a table of awkward layouts, from a seeded generator and, if
// the environment names one, from a folder of real logs. No test here says which records are
// right, only that the two readings do not differ.
TEST(RecordAgreement, TrickyLayouts) {
  // A case needs no expected records, so broken logs fit here as well as sound ones: a length past
  // the end of the file, a missing length or a second header.
  const struct {
    const char* name;
    const char* log;
  } cases[] = {
      {"one record per line", "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<call:4>dl1a <EOR>\r\n"},
      {"a record over lines with blanks at their ends",
       "<EOH>\r\n  <CALL:4>K1XX  \r\n\t<MODE:2>CW <eor>  \r\n"},
      {"a NOTES value over lines", "<EOH>\r\n<CALL:4>K1XX <NOTES:12>one\r\ntwo\r\n<EOR>\r\n"},
      {"end tags inside a NOTES value",
       "<EOH>\r\n<CALL:4>K1XX <NOTES:26>one <EOR>\r\n<CALL:4>DL1A <EOR>\r\n<CALL:4>G3AB <EOR>\r\n"},
      {"a NOTES value whose first line ends in blanks",
       "<EOH>\r\n<CALL:4>K1XX <NOTES:5>abc  \r\nmore <EOR>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"a NOTES value running past the end of the file",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <NOTES:99>one\r\n<EOR>\r\n"},
      {"a NOTES value on the last line running past the end",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <NOTES:99>one <EOR>"},
      {"a NOTES value on the last line before a second record",
       "<EOH>\r\n<CALL:4>K1XX <EOR> <CALL:4>DL1A <NOTES:99>one <EOR>\r\n"},
      {"a NOTES value without a length", "<EOH>\r\n<CALL:4>K1XX <NOTES:>one\r\n<EOR>\r\n"},
      {"a NOTES value with a data type", "<EOH>\r\n<CALL:4>K1XX <NOTES:9:M>one\r\ntwo <EOR>\r\n"},
      {"several records on one line",
       "<EOH>\r\n<CALL:4>K1XX <EOR><CALL:4>DL1A <EOR> <EOR> <call:4>G3AB <eor> comment\r\n"},
      {"a record begun after an end tag ends on a later line",
       "<EOH>\r\n<CALL:4>K1XX <EOR> <CALL:4>DL1A\r\n<MODE:2>CW <EOR>\r\n"},
      {"<EOH> and <EOR> on one line",
       "<ADIF_VER:5>3.1.4 <EOH> <CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"<EOR> before <EOH> on its line", "<CALL:4>K1XX <EOR> <EOH>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"records before the header's end", "<CALL:4>K1XX <EOR>\r\n<EOH>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"a second header is record text",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\nexport <ADIF_VER:5>3.1.4 <EOH>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"a NOTES value in the header ending it on a later line",
       "<NOTES:20>about <EOH>\r\nthis log <EOH>\r\n<CALL:4>K1XX <EOR>\r\n"},
      {"no header end", "<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR>\r\n"},
      {"CR, LF and CR LF mixed",
       "<EOH>\r<CALL:4>K1XX\n<MODE:2>CW <EOR>\r\n<CALL:4>DL1A <NOTES:8>a\rb\nc <EOR>\n\r"},
      {"lower-case tags", "<eoh>\n<call:4>k1xx <notes:7>one\ntwo <eor>\n<Call:4>K1xx <Eor>\n"},
      {"a last record without <EOR>", "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <MODE:2>CW"},
      {"a call over a line end", "<EOH>\r\n<CALL:6>DL1   \r\n  ABC <EOR>\r\n"},
      {"a call with a data type or no length",
       "<EOH>\r\n<CALL:6:S>DL1ABC <EOR>\r\n<CALL:x>DL1ABC <EOR>\r\n<CALL:>K1 <EOR>\r\n"},
      {"a character 26 and control bytes",
       "<EOH>\r\n\x01<CALL:4>K1XX\x1a <EOR>\x7f\r\n\x1a<CALL:4>DL1A <EOR>\x1a"},
      {"nothing but blanks and breaks", "\r\n \r\n\t\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EXPECT_EQ(recordDisagreement(dir.write("log.adi", c.log)), "");
  }
}

// Logs made of pieces that stress the boundaries, lines ended in every way.
std::string randomLog(std::mt19937& random) {
  // Many pieces are parts of tags, so chance joins or splits them: "<NOTES:" and "12>" make a tag
  // with a length, "<E" and "OR>" an end tag, unless other text or a line end falls between.
  // "<CALL:6>DL1" declares six characters but brings three, so its value reaches into whatever
  // follows. The list is static because the function runs thousands of times.
  static const std::vector<std::string> pieces = {
      "<CALL:4>K1XX ",
      "<call:4>dl1a",
      "<CALL:6>DL1",
      "<CALL:2:S>W1",
      "<MODE:2>CW ",
      "<EOR>",
      "<eor>",
      " <EOR> ",
      "<EOH>",
      "<eoh>",
      "<NOTES:",
      "<notes:",
      "3>",
      "12>",
      "40>",
      ":M>",
      "one",
      "two words",
      "<",
      ">",
      ":",
      "  ",
      "\t",
      "@@",
      "\x1a",
      "<E",
      "OR>",
      "<X:1>y",
      "<QSL_VIA:4>W1AW",
      "comment <QSL>",
  };
  // "\n\r" is not one line end but two. If the next line is empty and ends in "\n", that "\r"
  // joins it to make a CR LF.
  static const std::vector<std::string> breaks = {"\r\n", "\r", "\n", "\n\r", "\r\n\r\n"};
  std::string log;
  // From 0 to 39 lines of up to 7 pieces each, so empty lines and an empty log occur too.
  const unsigned lines = random() % 40;
  for (unsigned line = 0; line < lines; ++line) {
    // The plain remainder is used rather than a standard distribution, whose results may differ
    // between libraries. Changing the pieces, the breaks or the order of the draws changes the
    // logs that a seed gives.
    for (unsigned n = random() % 8; n > 0; --n) log += pieces[random() % pieces.size()];
    log += breaks[random() % breaks.size()];
  }
  if (random() % 2 == 0) {  // the last line without its end
    for (unsigned n = random() % 6; n > 0; --n) log += pieces[random() % pieces.size()];
  }
  return log;
}

TEST(RecordAgreement, RandomLogs) {
  // A fixed seed makes the same logs on every run, so the number in a failure message names the
  // same log again.
  std::mt19937 random(20240611);
  TempDir dir;
  for (int i = 0; i < 3000; ++i) {
    const std::string log = randomLog(random);
    const std::string disagreement = recordDisagreement(dir.write("log.adi", log));
    // Stops at the first log that differs and prints it whole, ready to be cut down to a case for
    // the table above.
    ASSERT_EQ(disagreement, "") << "log " << i << ":\n" << log;
  }
}

// Real logs, from a folder named by LOGSIEVE_AGREEMENT_LOGS (they are not kept with the tests).
TEST(RecordAgreement, LogsOfAFolder) {
  const char* folder = std::getenv("LOGSIEVE_AGREEMENT_LOGS");
  if (folder == nullptr) GTEST_SKIP() << "LOGSIEVE_AGREEMENT_LOGS names no folder";
  int logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The length is tested first: for a name under four characters, size() - 4 would wrap round
    // and substr would throw. Only endings all in small or all in capital letters count, so
    // "log.Adi" and "log.adif" are passed over.
    if (!entry.is_regular_file() || name.size() < 4 ||
        (name.substr(name.size() - 4) != ".adi" && name.substr(name.size() - 4) != ".ADI")) {
      continue;
    }
    SCOPED_TRACE(name);
    // Does not stop at a failure, so one run reports every log that differs, each under its name.
    EXPECT_EQ(recordDisagreement(entry.path().string()), "");
    ++logs;
  }
  // A folder without matching files passes as well; the count shows whether anything was compared.
  std::cout << "agreement checked on " << logs << " logs\n";
}

}  // namespace
}  // namespace logsieve::testing
