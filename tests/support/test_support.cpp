// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "cli/cli.h"
#include "lists/list_files.h"

namespace logsieve::testing {

// Gathers the helpers a test needs around one run: a temporary folder, the shipped lists, a
// scripted front end, a filter run over a given log and a command-line run in memory. RunFixture
// joins the first four, writing the log into its folder and sizing the settings from the lists
// before run may be called. Time stamps in outputs can be masked, so texts from different moments
// compare equal.
TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string and
  // holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "logsieve-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string path = file(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// stat follows links, so a link whose target is gone counts as missing.
bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string dataFolder() {
  return LOGSIEVE_DATA_FOLDER;
}

const lists::ReferenceLists& shippedLists() {
  // The lambda runs once, on the first call; the returned reference stays valid until the program
  // exits.
  static const lists::ReferenceLists lists = [] {
    auto loaded = lists::loadReferenceLists({dataFolder()});
    if (!loaded.errors.empty()) throw std::runtime_error(loaded.errors.front());
    return loaded.lists;
  }();
  return lists;
}

Answer ScriptedFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  messages.push_back({kind, text});
  const bool asks = kind == MessageKind::DataErrorOkCancel || kind == MessageKind::Confirmation;
  // With the script used up, a confirmation gets Yes and anything else Ok, so a run goes on unless
  // a test queued another answer.
  if (!asks || answers.empty()) return kind == MessageKind::Confirmation ? Answer::Yes : Answer::Ok;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedFrontEnd::processEvents() {
  ++eventCalls;
  if (onEvents) onEvents(eventCalls);
}

RunFixture::RunFixture(const std::string& log) {
  settings.resizeSelections(shippedLists());
  settings.fileName = dir.write("log.adi", log);
}

// Each call builds a new FilterRun, but the inventory, front end and stop flag carry over from one
// call to the next.
filter::RunOutcome RunFixture::run() {
  filter::FilterRun filterRun(settings, shippedLists(), inventory, statistics, frontEnd, stop);
  const filter::RunOutcome outcome = filterRun.startRun(true);
  found = filterRun.foundCount();
  other = filterRun.otherCount();
  secondHalfTaken = filterRun.secondHalfTaken();
  return outcome;
}

CliResult runWith(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  StopFlag stop{false};
  const int code = cli::runCli(args, out, err, stop);
  return {code, out.str(), err.str()};
}

std::string maskTimestamps(std::string text) {
  // Two spaces part date and time and the hour may have one digit, so "2009-03-05  9:07:04"
  // becomes TIMESTAMP. The pattern is static to be compiled only once.
  static const std::regex stamp(R"(\d{4}-\d{2}-\d{2}  \d{1,2}:\d{2}:\d{2})");
  return std::regex_replace(text, stamp, "TIMESTAMP");
}

}  // namespace logsieve::testing
