// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C on the real program: the run stops as a confirmed stop, files closed, exit 130.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/test_files.h"

namespace logsieve {
namespace {

std::string bigLog(int records) {
  std::string log = "Generated\r\n<EOH>\r\n";
  for (int i = 0; i < records; ++i) {
    log += "<CALL:6>DL" + std::to_string(1000 + i % 9000) + " <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230101 "
           "<COMMENT:40>padding padding padding padding padding. <EOR>\r\n";
  }
  return log;
}

off_t sizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

TEST(CliInterrupt, CtrlCStopsTheRunAndKeepsWhatWasWritten) {
  testing::TempDir dir;
  const std::string log = bigLog(400000);
  const std::string source = dir.write("big.adi", log);
  const std::string filtered = dir.file("big_filtered.adi");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(LOGSIEVE_CLI_PATH, "logsieve-cli", "--lists", LOGSIEVE_DATA_FOLDER, source.c_str(), nullptr);
    ::_exit(127);
  }
  // Wait until records are being written, then press Ctrl+C.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (sizeOf(filtered) < 1 << 20 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 0) GTEST_SKIP() << "the run finished before the signal arrived";
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string written = testing::readFile(filtered);
  ASSERT_GT(written.size(), 0u);
  // Closed cleanly: the output ends with a whole record line.
  EXPECT_EQ(written.substr(written.size() - 7), "<EOR>\r\n");
  EXPECT_LT(written.size(), log.size());
  EXPECT_EQ(testing::readFile(source), log);
}

}  // namespace
}  // namespace logsieve
