// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/line_reader.h"
#include "base/line_count.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <random>

#include "base/files.h"
#include "support/test_files.h"

namespace logsieve::base {
namespace {

using testing::TempDir;

constexpr std::size_t kMiB = std::size_t{1} << 20;

int refuseThread(pthread_t*, void* (*)(void*), void*) {
  return EAGAIN;
}

struct ReadResult {
  std::vector<std::string> lines;
  std::string error;
};

ReadResult readAll(const std::string& path, std::size_t limit = kMaxLineLength) {
  LineReader reader;
  EXPECT_FALSE(reader.open(path).has_value());
  reader.setMaxLineLength(limit);
  ReadResult result;
  std::string_view line;
  while (reader.next(line)) {
    result.lines.emplace_back(line);
    EXPECT_EQ(reader.lineNumber(), static_cast<std::int64_t>(result.lines.size()));
  }
  result.error = reader.error();
  return result;
}

struct LimitCase {
  const char* label;
  std::string text;
  std::size_t limit;
  std::size_t linesRead;  // before the reading ends
  std::string error;
};

TEST(LineReader, ALineLongerThanTheLimitEndsTheReadingNamingTheLine) {
  const std::string big(kMiB + 300000, 'x');  // runs over the reader's buffer
  const LimitCase cases[] = {
      {"at the limit", "ab\r\n0123456789\r\nc", 10, 3, ""},
      {"one byte over", "ab\r\n0123456789X\r\nc", 10, 1, "line 2 is longer than 10 bytes"},
      {"last line without an ending", "ab\n0123456789X", 10, 1, "line 2 is longer than 10 bytes"},
      {"a line over buffers, under the limit", "a\n" + big + "\nb", 2 * kMiB, 3, ""},
      {"a line over buffers, over the limit", "a\n" + big + "\nb", kMiB, 1,
       "line 2 is longer than 1 MiB"},
      {"no line break at all", big, kMiB, 0, "line 1 is longer than 1 MiB"},
  };
  TempDir dir;
  for (const LimitCase& c : cases) {
    const std::string path = dir.write("lines.txt", c.text);
    const ReadResult read = readAll(path, c.limit);
    EXPECT_EQ(read.lines.size(), c.linesRead) << c.label;
    EXPECT_EQ(read.error, c.error) << c.label;
    const LineCount count = countLines(path, c.limit);
    EXPECT_EQ(count.error.value_or(""), c.error) << c.label;
    if (c.error.empty()) {
      EXPECT_EQ(count.lines, static_cast<std::int64_t>(c.linesRead)) << c.label;
    }
  }
}

// The counter does not split lines; it must still agree with the reader on every file, above
// all where a CR LF or a character 26 falls on the border of its buffer.
TEST(LineReader, CountingAgreesWithReadingOverBufferBorders) {
  TempDir dir;
  std::mt19937 random(11);
  const char endings[] = {'\r', '\n', 'a', 'b', 'c', ' '};
  for (int round = 0; round < 12; ++round) {
    std::string text(kMiB * 2 + random() % 1000, 'a');
    for (char& c : text) {
      if (random() % 8 == 0) c = endings[random() % sizeof endings];
    }
    // The border of the first and second buffer.
    if (round % 3 == 0) text.replace(kMiB - 1, 2, "\r\n");
    if (round % 3 == 1) text[kMiB - 1] = '\r';
    if (round == 5) text[kMiB + 17] = 26;
    if (round == 7) text[kMiB] = 26;
    const std::string path = dir.write("random.txt", text);
    const LineCount count = countLines(path);
    ASSERT_FALSE(count.error.has_value());
    EXPECT_EQ(count.lines, static_cast<std::int64_t>(readAll(path).lines.size()))
        << "round " << round;
  }
}

// A large file is counted in two halves at once: the count, a character 26 and a line over the
// limit in either half must come out as the reader finds them, line numbers from the file's start.
TEST(LineReader, CountingALargeFileInTwoHalvesAgreesWithReading) {
  struct Case {
    const char* label;
    std::function<void(std::string&)> change;
  };
  // A few MiB count as large here; the limit is the smallest that counts without the reader.
  const std::size_t size = 2 * kMiB;
  const std::size_t limit = kReadBufferSize;
  const std::string longLine(2 * limit, 'x');
  const Case cases[] = {
      {"plain", [](std::string&) {}},
      {"CR LF pairs around the middle",
       [&](std::string& text) {
         for (std::size_t i = size / 2 - 40; i < size / 2 + 40; i += 2) text.replace(i, 2, "\r\n");
       }},
      {"a character 26 in the first half", [&](std::string& text) { text[size / 4] = 26; }},
      {"a character 26 in the second half", [&](std::string& text) { text[size / 4 * 3] = 26; }},
      {"a long line in the second half",
       [&](std::string& text) { text.replace(size / 4 * 3, longLine.size(), longLine); }},
      {"long lines in both halves",
       [&](std::string& text) {
         text.replace(size / 4, longLine.size(), longLine);
         text.replace(size / 4 * 3, longLine.size(), longLine);
       }},
      {"no line end near the middle",
       [&](std::string& text) {
         text.replace(size / 2 - 1000, kMiB / 2, std::string(kMiB / 2, 'y'));
       }},
  };
  TempDir dir;
  std::mt19937 random(5);
  std::string base(size, 'a');
  for (char& c : base) {
    const auto roll = random() % 64;
    if (roll == 0) c = '\n';
    if (roll == 1) c = '\r';
  }
  for (const Case& c : cases) {
    std::string text = base;
    c.change(text);
    const std::string path = dir.write("large.txt", text);
    const ReadResult read = readAll(path, limit);
    for (const ScanWidth width : {ScanWidth::Narrow, widestScan()}) {
      // Without a thread for the second half, one counts it all.
      for (const ThreadStarter startThread : {startHelperThread, refuseThread}) {
        const LineCount count = countLines(path, limit, {64 << 10, 2, width, startThread});
        EXPECT_EQ(count.error.value_or(""), read.error) << c.label;
        if (read.error.empty()) {
          EXPECT_EQ(count.lines, static_cast<std::int64_t>(read.lines.size())) << c.label;
        }
      }
    }
  }
}

// A character 26 is the DOS end mark in a list file, and an ordinary byte in a log; within a
// buffer or as the first byte of the next one.
TEST(LineReader, CharacterTwentySixEndsTheTextOnlyWhenAsked) {
  TempDir dir;
  for (const std::size_t at : {std::size_t{4}, kReadBufferSize}) {
    std::string text(at, 'a');
    text +=
        "\x1a"
        "b\r\nc\r\n";
    text.replace(0, 2, "\r\n");
    const std::string path = dir.write("sub.txt", text);
    for (const bool ends : {false, true}) {
      LineReader reader;
      reader.endAtCharacter26(ends);
      ASSERT_FALSE(reader.open(path).has_value());
      std::vector<std::string> lines;
      for (std::string_view line; reader.next(line);) lines.emplace_back(line);
      const std::string second = std::string(at - 2, 'a');
      const std::vector<std::string> expected = ends ? std::vector<std::string>{"", second}
                                                     : std::vector<std::string>{"",
                                                                                second +
                                                                                    "\x1a"
                                                                                    "b",
                                                                                "c"};
      EXPECT_EQ(lines, expected) << at << (ends ? " ends" : " ordinary");
    }
    EXPECT_EQ(countLines(path).lines, 3) << at;
  }
}

TEST(LineReader, ReportsTheSystemReasonWhenTheFileCannotBeOpened) {
  TempDir dir;
  LineReader reader;
  EXPECT_EQ(reader.open(dir.file("missing.txt")).value_or(""), "No such file or directory");
  EXPECT_EQ(countLines(dir.file("missing.txt")).error.value_or(""), "No such file or directory");
  // A folder opens but cannot be read.
  ASSERT_FALSE(reader.open(dir.path()).has_value());
  std::string_view line;
  EXPECT_FALSE(reader.next(line));
  EXPECT_EQ(reader.error(), "Is a directory");
  EXPECT_EQ(countLines(dir.path()).error.value_or(""), "Is a directory");
}

}  // namespace
}  // namespace logsieve::base
