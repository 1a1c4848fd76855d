// SPDX-License-Identifier: GPL-3.0-or-later
// The wide scans must give exactly what the narrow ones give: the reader's results, line counts
// and records may not depend on the processor. Both are checked against plain loops too.
#include "base/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace logsieve::base {
namespace {

// Random text of the bytes the scans look at, in runs as logs have them.
std::string randomText(std::mt19937& random, std::size_t size) {
  static constexpr char kBytes[] = "<<<EeOoNnRrHh:>\n\n\n\n\r \t@az019_\x1a\x80\xff";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 2);
  std::uniform_int_distribution<int> runLength(1, 12);
  std::string text;
  while (text.size() < size) {
    const char c = kBytes[pick(random)];
    text.append(static_cast<std::size_t>(c == '\n' || c == '\r' ? 1 : runLength(random)), c);
  }
  text.resize(size);
  return text;
}

std::size_t plainTagStart(const std::string& text, std::size_t from, std::size_t end,
                          TagStart first, TagStart second) {
  for (std::size_t i = from; i + 2 < end; ++i) {
    const char letter = static_cast<char>(text[i + 1] | 0x20);
    const char next = static_cast<char>(text[i + 2] | 0x20);
    if (text[i] == '<' && ((letter == first.letter && next == first.next) ||
                           (letter == second.letter && next == second.next))) {
      return i;
    }
  }
  return end;
}

std::int64_t plainLineEnds(const std::string& text, std::size_t from, std::size_t n,
                           bool previousCr) {
  std::int64_t count = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    const bool crBefore = i == from ? previousCr : text[i - 1] == '\r';
    count += text[i] == '\r' || (text[i] == '\n' && !crBefore);
  }
  return count;
}

class LineScans : public testing::Test {
 protected:
  std::mt19937 random{20261216};
  ScanWidth wide = widestScan();
};

TEST_F(LineScans, LfStretchesAreTheSameInBothWidths) {
  if (wide == ScanWidth::Narrow) GTEST_SKIP() << "this processor runs the narrow scans only";
  std::uniform_int_distribution<std::size_t> position(1, 900);
  for (int round = 0; round < 20000; ++round) {
    // Mostly plain LF lines, so that stretches run long; the other bytes end them.
    std::string text = randomText(random, 1024);
    for (char& c : text) {
      if (c == '\r' && random() % 4 != 0) c = 'x';
      if ((c == ' ' || c == '\t') && random() % 2 != 0) c = 'y';
    }
    const std::size_t pos = position(random);
    const std::size_t limit = pos + position(random) % (text.size() - 1 - pos);
    const std::size_t maxLines = 1 + random() % 40;
    const bool trimmed = random() % 2 == 0;
    const LfStretch narrow =
        findLfStretch(ScanWidth::Narrow, text.data(), pos, limit, maxLines, trimmed);
    const LfStretch wider =
        findLfStretch(ScanWidth::Wide, text.data(), pos, limit, maxLines, trimmed);
    ASSERT_EQ(narrow.end, wider.end) << "round " << round;
    ASSERT_EQ(narrow.lines, wider.lines) << "round " << round;
  }
}

TEST_F(LineScans, CopiesTurnEveryLfIntoABlankAndNothingElse) {
  for (const ScanWidth width : {ScanWidth::Narrow, wide}) {
    for (std::size_t n = 0; n < 200; ++n) {
      const std::string data = randomText(random, n);
      std::string expected = data;
      for (char& c : expected) c = c == '\n' ? ' ' : c;
      std::string out(n + 31, '#');
      copyTurningLfToBlank(width, out.data(), data.data(), n, n);
      ASSERT_EQ(out.substr(0, n), expected)
          << (width == ScanWidth::Wide ? "wide" : "narrow") << ", n " << n;
    }
  }
}

TEST_F(LineScans, TagStartsAreFoundWhereAPlainSearchFindsThem) {
  const TagStart eor{'e', 'o'};
  for (int round = 0; round < 5000; ++round) {
    const TagStart notes = round % 2 == 0 ? TagStart{'n', 'o'} : TagStart{'r', 'h'};
    const std::string text = randomText(random, 300);
    const std::size_t from = random() % 100;
    const std::size_t end = from + random() % (text.size() - from);
    const std::size_t expected = plainTagStart(text, from, end, eor, notes);
    ASSERT_EQ(findTagStart(ScanWidth::Narrow, text.data(), from, end, eor, notes), expected);
    ASSERT_EQ(findTagStart(wide, text.data(), from, end, eor, notes), expected);
  }
}

TEST_F(LineScans, LineEndsAreCountedAsAPlainLoopCountsThem) {
  std::vector<std::string> texts;
  // Every byte a line end: each lane of the sums fills up.
  for (const char* run : {"\n", "\r", "\r\n", "\n\r"}) {
    std::string text;
    while (text.size() < 20000) text += run;
    texts.push_back(text);
  }
  // CR LF pairs split between pieces, and pieces long enough for the lane sums to be needed.
  for (int round = 0; round < 2000; ++round)
    texts.push_back(randomText(random, 1 + random() % 20000));
  for (const std::string& text : texts) {
    for (const ScanWidth width : {ScanWidth::Narrow, wide}) {
      bool previousCr = false;
      std::int64_t counted = 0;
      std::int64_t expected = 0;
      for (std::size_t from = 0; from < text.size();) {
        const std::size_t n = std::min(text.size() - from, 1 + random() % 9000);
        expected += plainLineEnds(text, from, n, previousCr);
        counted += countLineEnds(width, reinterpret_cast<const unsigned char*>(text.data() + from),
                                 n, previousCr);
        from += n;
      }
      ASSERT_EQ(counted, expected)
          << (width == ScanWidth::Wide ? "wide" : "narrow") << ", " << text.substr(0, 8);
    }
  }
}

// The LFs of a stretch of any length, and -1 for one that holds a CR anywhere, the last byte too.
TEST_F(LineScans, LfsAreCountedWhereNoCrStands) {
  for (int round = 0; round < 4000; ++round) {
    std::string text = randomText(random, random() % 9000 % (1 + random() % 600));
    if (round % 2 == 0) std::replace(text.begin(), text.end(), '\r', '\n');
    if (round % 8 == 1 && !text.empty()) text.back() = '\r';
    const bool holdsCr = text.find('\r') != std::string::npos;
    const auto lfs = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    for (const ScanWidth width : {ScanWidth::Narrow, wide})
      ASSERT_EQ(countLfs(width, text.data(), text.size()), holdsCr ? -1 : lfs) << text.size();
  }
}

// The lines through the first tag start, where they join by turning each LF into a blank, as a
// plain reading of them says.
TEST_F(LineScans, LinesThroughATagAreFoundWhereNoneNeedsTrimming) {
  static constexpr char kBytes[] = "\n\n\n\n\r \t\x1f!<<EeOoNn:1>Z\x80\xff";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 2);
  const TagStart eor{'e', 'o'};
  const TagStart notes{'n', 'o'};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t size = random() % 200; text.size() < size;) {
      const char c = kBytes[pick(random)];
      // Mostly clean lines, so that both answers come often.
      text += round % 3 != 0 && c <= ' ' && c != '\n' ? 'x' : c;
    }
    // One blank in clean lines, beside an LF now and then, also where blocks meet.
    if (round % 3 == 1 && !text.empty()) text[random() % text.size()] = ' ';
    LinesThroughTag expected{0, 0, 0};
    const std::size_t tag = plainTagStart(text, 0, text.size(), eor, notes);
    const std::size_t lf = text.find('\n', tag);
    if (tag < text.size() && lf != std::string::npos) {
      const std::string_view lines(text.data(), lf + 1);
      bool joinable = true;
      for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = lines.find('\n', start);
        const std::string_view line = lines.substr(start, end - start);
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
        if (line.find('\r') != std::string_view::npos ||
            (!line.empty() && (blank(line.front()) || blank(line.back())))) {
          joinable = false;
        }
        start = end + 1;
      }
      if (joinable) expected = {tag, lf + 1, std::count(lines.begin(), lines.end(), '\n')};
    }
    for (const ScanWidth width : {ScanWidth::Narrow, wide}) {
      const LinesThroughTag found =
          findLinesThroughTag(width, text.data(), text.size(), eor, notes);
      ASSERT_EQ(found.end, expected.end)
          << (width == ScanWidth::Wide ? "wide " : "narrow ") << testing::PrintToString(text);
      if (found.end != 0) {
        ASSERT_EQ(found.tag, expected.tag) << testing::PrintToString(text);
        ASSERT_EQ(found.lines, expected.lines) << testing::PrintToString(text);
      }
    }
  }
}

TEST_F(LineScans, UpperCasingChangesOnlyTheLettersAToZ) {
  std::string text;
  for (int round = 0; round < 4; ++round) {
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
  }
  std::shuffle(text.begin(), text.end(), random);
  for (std::size_t n = 0; n < text.size(); n += 7) {
    const std::string_view part(text.data(), n);
    std::string expected(part);
    for (char& c : expected) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    ASSERT_EQ(toUpper(part), expected) << "n " << n;
  }
}

}  // namespace
}  // namespace logsieve::base
