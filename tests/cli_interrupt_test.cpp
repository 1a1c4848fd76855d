// SPDX-License-Identifier: GPL-3.0-or-later
// Signals on the real program in the middle of a run. Ctrl+C, SIGTERM and SIGHUP stop it as a
// confirmed stop: the outputs are put in place whole, as far as the run got. A kill that cannot
// be caught leaves the outputs of the run before as they were, and nothing else behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "support/test_files.h"

namespace logsieve {
namespace {

std::string bigLog(int records) {
  std::string log = "Generated\r\n<EOH>\r\n";
  for (int i = 0; i < records; ++i) {
    log += "<CALL:6>DL" + std::to_string(1000 + i % 9000) +
           " <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230101 "
           "<COMMENT:40>padding padding padding padding padding. <EOR>\r\n";
  }
  return log;
}

// The bytes the process has read so far, or -1 once it is gone.
long long bytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

struct SignalCase {
  const char* name;
  int signal;
  int exitCode;       // 128 + the signal
  bool outputsWhole;  // put in place as far as the run got; else as they were before
};

class CliSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CliSignalTest, OutputsAreWholeOrAsBefore) {
  const SignalCase& c = GetParam();
  testing::TempDir dir;
  const std::string log = bigLog(400000);
  const std::string source = dir.write("big.adi", log);
  const std::string before = "the previous run's output\r\n";
  const std::string filtered = dir.write("big_filtered.adi", before);
  const std::string unfiltered = dir.write("big_unfiltered.adi", before);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(LOGSIEVE_CLI_PATH, "logsieve-cli", "--lists", LOGSIEVE_DATA_FOLDER, source.c_str(),
            nullptr);
    ::_exit(127);
  }
  // Nothing asks for the analysis, so the log is read once: the signal comes once the run has
  // read a part of it.
  const auto size = static_cast<long long>(log.size());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (long long read = 0; read >= 0 && read < size / 8;) {
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    read = bytesRead(child);
  }
  ::kill(child, c.signal);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const int code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  if (code == 0) GTEST_SKIP() << "the run finished before the signal arrived";
  EXPECT_EQ(code, c.exitCode);
  EXPECT_EQ(testing::readFile(source), log);
  for (const std::string& output : {filtered, unfiltered}) {
    const std::string written = testing::readFile(output);
    if (!c.outputsWhole) {
      EXPECT_EQ(written, before) << output;
      continue;
    }
    // The filtered output holds whole records up to the stop, the unfiltered one none.
    ASSERT_GE(written.size(), 7u) << output;
    EXPECT_TRUE(written.starts_with("Generated\r\n")) << output;
    EXPECT_EQ(written.substr(written.size() - 7), output == filtered ? "<EOR>\r\n" : "<EOH>\r\n");
    EXPECT_LT(written.size(), log.size());
  }
  // Nothing else is left in the folder: the outputs were written without a name.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 3u);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, 130, true},
                                           SignalCase{"Terminate", SIGTERM, 143, true},
                                           SignalCase{"HangUp", SIGHUP, 129, true},
                                           SignalCase{"Kill", SIGKILL, 137, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine clears its stop flag as the analysis and the run start: a signal that came
// before (while the lists were read, say) must stop the run all the same.
TEST(CliSignal, OneBeforeTheAnalysisStopsTheRun) {
  testing::TempDir dir;
  const std::string source =
      dir.write("log.adi", "Log\r\n<EOH>\r\n<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <EOR>\r\n");
  std::ostringstream out;
  std::ostringstream err;
  StopFlag signalled{true};
  EXPECT_EQ(cli::runCli({"--lists", LOGSIEVE_DATA_FOLDER, source}, out, err, signalled),
            cli::kExitInterrupted);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("log_filtered.adi")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("log_unfiltered.adi")));
}

}  // namespace
}  // namespace logsieve
