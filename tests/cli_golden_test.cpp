// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program cases of logsieve-cli, one per tests/golden/*.txtar: each opens with a comment
// saying what it guards; the files a case holds are written to a fresh folder, "args" is run
// there (the clock pinned, the shipped lists), and each "want/NAME" must equal the file NAME byte
// for byte ("(missing)" when there must be none); want/stdout, want/stderr and want/exit are what
// the program printed and returned. LOGSIEVE_UPDATE_GOLDEN=1 writes what it got instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::cli {
namespace {

using Archive = std::map<std::string, std::string>;  // file name -> bytes, in name order
constexpr const char* kComment = "";                 // the text before the first file

// txtar: a line "-- NAME --" starts each file, which runs to the next such line.
Archive parseArchive(const std::string& text) {
  Archive files;
  std::string* current = &files[kComment];
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    if (line.starts_with("-- ") && line.ends_with(" --\n")) {
      current = &files[line.substr(3, line.size() - 7)];
    } else if (current != nullptr) {
      *current += line;
    }
    at = end;
  }
  return files;
}

std::string archiveText(const Archive& files) {
  std::string text = files.at(kComment);
  for (const auto& [name, bytes] : files) {
    if (name != kComment) text += "-- " + name + " --\n" + bytes;
  }
  return text;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> all;
  for (std::string word; in >> word;) all.push_back(word);
  return all;
}

std::vector<std::string> goldenCases() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(LOGSIEVE_GOLDEN_FOLDER)) {
    if (entry.path().extension() == ".txtar") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, GivesTheWantedFilesAndMessages) {
  const std::string archivePath = GetParam();
  Archive files = parseArchive(testing::readFile(archivePath));
  ASSERT_TRUE(files.count("args")) << "no args in " << archivePath;
  EXPECT_FALSE(files[kComment].empty()) << archivePath << " says nothing of what it guards";
  testing::TempDir dir;
  for (const auto& [name, bytes] : files) {
    if (name != kComment && name != "args" && !name.starts_with("want/")) dir.write(name, bytes);
  }
  std::vector<std::string> args = {"--lists", testing::dataFolder()};
  for (const std::string& word : words(files["args"])) args.push_back(word);

  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const testing::CliResult result = testing::runWith(args);
  ASSERT_EQ(::chdir(previous), 0);

  const auto got = [&](const std::string& name) {
    if (name == "stdout") return result.out;
    if (name == "stderr") return result.err;
    if (name == "exit") return std::to_string(result.exitCode) + "\n";
    return testing::pathExists(dir.file(name)) ? testing::readFile(dir.file(name))
                                               : std::string("(missing)\n");
  };
  const bool update = std::getenv("LOGSIEVE_UPDATE_GOLDEN") != nullptr;
  for (auto& [name, wanted] : files) {
    if (!name.starts_with("want/")) continue;
    const std::string actual = got(name.substr(5));
    if (update) {
      wanted = actual;
    } else {
      EXPECT_TRUE(actual == wanted) << name << " differs:\n--- got ---\n"
                                    << actual << "--- wanted ---\n"
                                    << wanted;
    }
  }
  if (update) std::ofstream(archivePath, std::ios::binary) << archiveText(files);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::filesystem::path(info.param).stem().string())
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace logsieve::cli
