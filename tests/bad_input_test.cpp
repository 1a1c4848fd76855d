// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-cli on input that is broken, hostile or out of reach: every case ends with a clear
// message and the right exit code, writes outputs only as far as it got, and never changes the
// source.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "adif/record_stream.h"
#include "base/files.h"
#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve {
namespace {

using testing::TempDir;

const std::string kHeader = "Exported log\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
const std::string kRecords =
    "<CALL:4>DL1A <QSO_DATE:8>20230105 <BAND:3>20M <MODE:2>CW <EOR>\r\n"
    "<CALL:4>K1XX <QSO_DATE:8>20230106 <BAND:3>40M <MODE:3>SSB <EOR>\r\n";

std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  return bytes;
}

// How a case runs: in this process, or as a child of it (the real program, with limits that
// must not touch the test itself).
enum class Mode {
  InProcess,
  Unprivileged,        // as "nobody" when the tests run as root, where modes do not stop root
  FileSizeLimit,       // RLIMIT_FSIZE of 64 KiB: the disk fills up while the outputs are written
  LargeFileSizeLimit,  // of 6 MiB: the same once a large output is written in the background
  SplitFileSizeLimit,  // of 24 MiB: the same while the second half of a large log is copied in
  Child,               // the real program, without restrictions
  FullStandardOutput,  // stdout is /dev/full
  ClosedStandardInputAndError,  // started with descriptors 0 and 2 closed
  OneProcessPerUser,  // as "nobody" (when root) with RLIMIT_NPROC of 1: no thread to be had
  ThreadsRefused,     // in this process, every helper thread refused by the thread starter
  FolderLocked,       // another run holds the output folder's lock until whileWaiting has been done
};

constexpr rlim_t kFileSizeLimit = 64 << 10;
constexpr rlim_t kLargeFileSizeLimit = 6 << 20;
constexpr rlim_t kSplitFileSizeLimit = 24 << 20;

struct Scene {
  TempDir dir;
  std::string source = dir.file("log.adi");
  std::string lists = dir.file("lists");
  std::vector<std::string> extraArgs;  // before SOURCE

  Scene() {
    std::filesystem::create_directory(lists);
    for (const char* name : {"ADIFBANDS.txt", "ADIFMODES.txt", "adifDXCC.txt"}) {
      std::filesystem::copy_file(testing::dataFolder() + "/" + name, lists + "/" + name);
    }
  }
  std::string filtered() const { return adif::outputPaths(source)->filtered; }
  std::string unfiltered() const { return adif::outputPaths(source)->unfiltered; }
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Done while the run waits for the folder's lock, before it is released.
using WhileWaiting = std::function<void(const Scene&, pid_t child)>;

constexpr const char* kWaitingNotice = "Waiting for another run on this folder to finish...";

// Waits for the child to end (killing it after a while: a run must never hang); its status.
int waitForChild(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the run did not end";
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

// Holds the lock a run takes on its output folder, as another run putting its outputs in place
// would, until the child says it waits; then does `whileWaiting` and lets go.
void holdTheFolderLock(const Scene& scene, pid_t child, const std::string& errPath, int lockFd,
                       const WhileWaiting& whileWaiting) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (testing::readFile(errPath).find(kWaitingNotice) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the run did not say that it waits";
      ::kill(child, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (whileWaiting) whileWaiting(scene, child);
  ::close(lockFd);
}

// Runs the real program in a child with the restriction of `mode`; nothing when the restriction
// cannot be set up here.
std::optional<RunResult> runChild(Mode mode, const std::vector<std::string>& args,
                                  const Scene& scene, const WhileWaiting& whileWaiting,
                                  bool plainFileSystem) {
  TempDir capture;
  const std::string outPath = capture.file("out");
  const std::string errPath = capture.file("err");
  // Opened here, so the child writes them whatever it may open itself.
  const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (outFd < 0 || errFd < 0) return std::nullopt;
  std::vector<std::string> argv = {"logsieve-cli"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  const int lockFd = mode == Mode::FolderLocked ? ::open(base::folderOf(scene.source).c_str(),
                                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                : -1;
  if (mode == Mode::FolderLocked && (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0))
    return std::nullopt;

  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::dup2(mode == Mode::FullStandardOutput ? ::open("/dev/full", O_WRONLY) : outFd, 1);
    if (mode == Mode::ClosedStandardInputAndError) {
      ::close(0);
      ::close(2);
    } else {
      ::dup2(errFd, 2);
    }
    if ((mode == Mode::Unprivileged || mode == Mode::OneProcessPerUser) && ::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(125);
    }
    if (mode == Mode::OneProcessPerUser) {
      const rlimit limit{1, 1};
      if (::setrlimit(RLIMIT_NPROC, &limit) != 0) ::_exit(125);
    }
    if (mode == Mode::FileSizeLimit || mode == Mode::LargeFileSizeLimit ||
        mode == Mode::SplitFileSizeLimit) {
      const rlim_t bytes = mode == Mode::FileSizeLimit        ? kFileSizeLimit
                           : mode == Mode::LargeFileSizeLimit ? kLargeFileSizeLimit
                                                              : kSplitFileSizeLimit;
      const rlimit limit{bytes, bytes};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    const auto addAsanOption = [](const char* option) {
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan != nullptr ? asan : "") +
                                  (asan != nullptr && *asan != 0 ? ":" : "") + option;
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    };
    // The leak check of a sanitized program needs a thread of its own at the end.
    if (mode == Mode::OneProcessPerUser) addAsanOption("detect_leaks=0");
    if (plainFileSystem) {
      ::setenv("LD_PRELOAD", LOGSIEVE_PLAIN_FILE_SYSTEM, 1);
      // A sanitized program would refuse a library loaded before its runtime.
      addAsanOption("verify_asan_link_order=0");
    }
    if (::chdir(scene.dir.path().c_str()) != 0) ::_exit(125);
    ::execv(LOGSIEVE_CLI_PATH, pointers.data());
    ::_exit(126);
  }
  ::close(outFd);
  ::close(errFd);
  if (mode == Mode::FolderLocked) holdTheFolderLock(scene, child, errPath, lockFd, whileWaiting);
  const int status = waitForChild(child);
  RunResult result;
  result.out = testing::readFile(outPath);
  result.err = testing::readFile(errPath);
  if (WIFSIGNALED(status)) {
    result.exitCode = 128 + WTERMSIG(status);
  } else {
    result.exitCode = WEXITSTATUS(status);
    if (result.exitCode == 125 || result.exitCode == 126) return std::nullopt;
  }
  return result;
}

struct BadInputCase {
  const char* name;
  Mode mode;
  std::function<void(Scene&)> prepare;  // writes the source and whatever else the case needs
  int exitCode;
  std::vector<std::string> messages;  // each stands in stderr; {dir} and {source} are replaced
  bool outputsCreated;
  std::function<void(const Scene&, const RunResult&)> check = nullptr;  // anything else
  std::function<void(const Scene&)> lockDown = nullptr;  // modes set after the source was read
  WhileWaiting whileWaiting = nullptr;                   // with Mode::FolderLocked
  bool plainFileSystem = false;  // a child on a file system without files without names
};

std::string expand(std::string text, const Scene& scene) {
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"{dir}", scene.dir.path()},
        std::pair<std::string, std::string>{"{source}", scene.source},
        std::pair<std::string, std::string>{"{unfiltered}", scene.unfiltered()}}) {
    for (auto at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

std::string writeSettings(Scene& scene, const std::string& text) {
  const std::string path = scene.dir.write("profile.ini", text);
  scene.extraArgs = {"--settings", path};
  return path;
}

// A regular file standing at `path` itself, not reached through a link.
bool isPlainFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::size_t recordsIn(const std::string& text) {
  std::size_t records = 0;
  for (auto at = text.find("<EOR>"); at != std::string::npos; at = text.find("<EOR>", at + 1))
    ++records;
  return records;
}

// What stands at an output name beforehand is replaced, never written through: both outputs are
// files of their own holding their records, and `victim` (when given) is as it was.
std::function<void(const Scene&, const RunResult&)> outputsReplaced(std::string victim = "") {
  return [victim](const Scene& s, const RunResult&) {
    EXPECT_TRUE(isPlainFile(s.filtered()));
    EXPECT_TRUE(isPlainFile(s.unfiltered()));
    EXPECT_EQ(recordsIn(testing::readFile(s.filtered())), 1u);
    EXPECT_EQ(recordsIn(testing::readFile(s.unfiltered())), 1u);
    if (!victim.empty()) EXPECT_EQ(testing::readFile(s.dir.file(victim)), "PRECIOUS\n");
  };
}

// The log and a profile that sends one record to each output.
void logWithBothOutputs(Scene& s) {
  s.dir.write("log.adi", kHeader + kRecords);
  writeSettings(s, "[Band]\r\nUse band filter=1\r\n20M=1\r\n");
}

// The outputs of an earlier run, whole: a run that fails must leave them as they are.
constexpr const char* kOldFiltered = "<EOH>\r\n <CALL:4>OLD1 <EOR>\r\n";
constexpr const char* kOldUnfiltered = "<EOH>\r\n <CALL:4>OLD2 <EOR>\r\n";

void writeOldOutputs(const Scene& s) {
  std::filesystem::create_directories(base::folderOf(s.source));
  for (const auto& [path, text] :
       {std::pair{s.filtered(), kOldFiltered}, std::pair{s.unfiltered(), kOldUnfiltered}}) {
    // A name too long for the system stays without an old output.
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fputs(text, file);
      std::fclose(file);
    }
  }
}

// No temporary file left behind in the source's folder (their names begin with a dot).
void expectNoTemporaryFiles(const Scene& s) {
  for (const auto& entry : std::filesystem::directory_iterator(base::folderOf(s.source)))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

std::string nameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A failed run keeps the outputs of the run before whole (where the system let it have them),
// and leaves nothing of its own.
void expectOldOutputsKept(const Scene& s, const RunResult&) {
  EXPECT_TRUE(testing::readFile(s.filtered()) == kOldFiltered) << "the filtered output replaced";
  if (nameOf(s.unfiltered()).size() <= 255 && s.unfiltered().size() < 4096) {
    EXPECT_TRUE(testing::readFile(s.unfiltered()) == kOldUnfiltered)
        << "the unfiltered output replaced";
  }
  expectNoTemporaryFiles(s);
}

// A run that went well: both outputs new and whole, with as many records as the source, and
// nothing else left.
void expectNewOutputsWhole(const Scene& s, const RunResult&) {
  const std::string filtered = testing::readFile(s.filtered());
  const std::string unfiltered = testing::readFile(s.unfiltered());
  EXPECT_EQ(filtered.find("OLD"), std::string::npos);
  EXPECT_EQ(unfiltered.find("OLD"), std::string::npos);
  EXPECT_EQ(recordsIn(filtered) + recordsIn(unfiltered), recordsIn(testing::readFile(s.source)));
  expectNoTemporaryFiles(s);
}

// A folder path of exactly `length` bytes below the scene's folder, made of long names.
std::string folderOfLength(const Scene& s, std::size_t length) {
  std::string folder = s.dir.path();
  while (folder.size() + 1 < length) {
    const std::size_t room = length - folder.size() - 1;
    // The last name takes what is left; none is left shorter than a byte.
    const std::size_t name = room > 400 ? 200 : room > 200 ? room / 2 : room;
    folder += "/" + std::string(name, 'd');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// A log whose source name (or path, with the folder) has the length given, the outputs of an
// earlier run beside it, and a profile that sends one record to each output.
void longNamedLog(Scene& s, const std::string& folder, std::size_t nameLength) {
  s.source = folder + "/" + std::string(nameLength - 4, 'n') + ".adi";
  {
    FILE* file = std::fopen(s.source.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs((kHeader + kRecords).c_str(), file);
    std::fclose(file);
  }
  writeSettings(s, "[Band]\r\nUse band filter=1\r\n20M=1\r\n");
  writeOldOutputs(s);
}

void logWithBothOutputsOverEarlierOnes(Scene& s) {
  logWithBothOutputs(s);
  writeOldOutputs(s);
}

// The filtered output was put in place before the unfiltered one failed: it is put back.
void expectFilteredPutBack(const Scene& s, const RunResult&) {
  EXPECT_TRUE(testing::readFile(s.filtered()) == kOldFiltered) << "not put back";
  EXPECT_TRUE(std::filesystem::is_directory(s.unfiltered()));
  expectNoTemporaryFiles(s);
}

// Found only when the outputs are put in place: a folder full of files where the old unfiltered
// output stood.
void putAFolderAtTheUnfilteredOutputsName(const Scene& s, pid_t) {
  std::filesystem::remove(s.unfiltered());
  std::filesystem::create_directory(s.unfiltered());
  s.dir.write(nameOf(s.unfiltered()) + "/inside.txt", "x");
}

// A log of at least `size` bytes, the outputs of an earlier run beside it.
std::function<void(Scene&)> largeLogOverEarlierOutputs(std::size_t size) {
  return [size](Scene& s) {
    std::string log = kHeader;
    while (log.size() < size) log += kRecords;
    s.dir.write("log.adi", log);
    writeOldOutputs(s);
  };
}

// Every helper thread asked for is refused, as a system out of threads refuses them.
std::atomic<int> threadsRefused{0};
int refuseThread(pthread_t*, void* (*)(void*), void*) {
  ++threadsRefused;
  return EAGAIN;
}

// A log large enough for every helper thread (reading ahead, writing behind, the second half),
// half of its records for each output, and the outputs of an earlier run beside it.
void largeLogWithBothOutputs(Scene& s, std::size_t size) {
  largeLogOverEarlierOutputs(size)(s);
  writeSettings(s, "[Band]\r\nUse band filter=1\r\n20M=1\r\n");
}

const BadInputCase kCases[] = {
    {"EmptySource",
     Mode::InProcess,
     [](Scene& s) { s.dir.write("log.adi", ""); },
     1,
     {"<EOH> not found - no valid ADIF file!"},
     false},
    {"NoHeaderEnd",
     Mode::InProcess,
     [](Scene& s) { s.dir.write("log.adi", kRecords); },
     1,
     {"<EOH> not found - no valid ADIF file!"},
     false},
    {"BinaryGarbageWithNuls",
     Mode::InProcess,
     [](Scene& s) {
       std::string bytes = garbage(200000, 1);
       for (char& c : bytes) {
         if (c == '<') c = '\0';  // no tag at all
       }
       s.dir.write("log.adi", bytes);
     },
     1,
     {"<EOH> not found - no valid ADIF file!"},
     false},
    {"BinaryRecordsAfterTheHeaderPassByteForByte",
     Mode::InProcess,
     [](Scene& s) {
       std::string bytes = garbage(3000, 2);
       for (char& c : bytes) {
         if (c == '\r' || c == '\n' || c == 26 || c == '@' || c == '<') c = '\0';
       }
       s.dir.write("log.adi",
                   kHeader + "<CALL:3>\x01\x02\x03 <COMMENT:3000>" + bytes + " <EOR>\r\n");
     },
     0,
     {},
     true,
     [](const Scene& s, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 1\n"), std::string::npos) << r.out;
       const std::string source = testing::readFile(s.source);
       const std::string record = source.substr(kHeader.size(), source.size() - kHeader.size() - 2);
       EXPECT_NE(testing::readFile(s.filtered()).find(" " + record + "\r\n"), std::string::npos);
     }},
    {"LineOfOneHundredMegabytes",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords + std::string(100 << 20, 'x') + "\r\n");
     },
     1,
     {"Cannot read {source}: line 6 is longer than 64 MiB"},
     false},
    {"TruncatedLastRecordIsLeftOutAndReported",
     Mode::InProcess,
     [](Scene& s) { s.dir.write("log.adi", kHeader + kRecords + "<CALL:4>K2XX <BAND:3>20"); },
     0,
     {"Warning: the text from line 6 of {source} to its end has no <EOR>; it is in neither "
      "output.\n"},
     true,
     [](const Scene& s, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 2\nOther  Records: 0\n"), std::string::npos) << r.out;
       const std::string filtered = testing::readFile(s.filtered());
       EXPECT_NE(filtered.find(" <CALL:4>K1XX"), std::string::npos);
       EXPECT_EQ(filtered.find("K2XX"), std::string::npos);
     }},
    {"UnreadableSource",
     Mode::Unprivileged,
     [](Scene& s) { s.dir.write("log.adi", kHeader + kRecords); },
     1,
     {"Cannot read {source}: Permission denied"},
     false,
     nullptr,
     [](const Scene& s) { ::chmod(s.source.c_str(), 0); }},
    {"SourceIsAFolder",
     Mode::InProcess,
     [](Scene& s) { std::filesystem::create_directory(s.source); },
     1,
     {"Cannot read {source}: not a regular file"},
     false},
    {"SourceIsAFifo",
     Mode::InProcess,
     [](Scene& s) { ASSERT_EQ(::mkfifo(s.source.c_str(), 0600), 0); },
     1,
     {"Cannot read {source}: not a regular file"},
     false},
    {"SourceIsALinkLoop",
     Mode::InProcess,
     [](Scene& s) { ASSERT_EQ(::symlink(s.source.c_str(), s.source.c_str()), 0); },
     1,
     {"Cannot read {source}: Too many levels of symbolic links"},
     false},
    {"NothingAtTheSourceName",
     Mode::InProcess,
     [](Scene& s) { std::filesystem::create_symlink(s.dir.file("gone.adi"), s.source); },
     1,
     {"Source file not exists!"},
     false},
    {"OutputFolderNotWritable",
     Mode::Unprivileged,
     [](Scene& s) { s.dir.write("log.adi", kHeader + kRecords); },
     1,
     {"Cannot create {dir}/log_filtered.adi: Permission denied"},
     false,
     nullptr,
     [](const Scene& s) { ::chmod(s.dir.path().c_str(), 0555); }},
    {"OutputIsAFolder",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       std::filesystem::create_directory(s.unfiltered());
     },
     1,
     {"Cannot create {dir}/log_unfiltered.adi: Is a directory"},
     false},
    {"DiskFillsUpWhileWriting",
     Mode::FileSizeLimit,
     [](Scene& s) {
       std::string log = kHeader;
       while (log.size() < 4 * kFileSizeLimit) log += kRecords;
       s.dir.write("log.adi", log);
     },
     1,
     {"Cannot write {dir}/log_filtered.adi: File too large"},
     false,
     [](const Scene& s, const RunResult&) {
       EXPECT_FALSE(testing::pathExists(s.unfiltered()));
       expectNoTemporaryFiles(s);
     }},
    {"DiskFillsWhileALargeOutputIsWrittenOverEarlierOutputs",
     Mode::LargeFileSizeLimit,
     largeLogOverEarlierOutputs(4 * kLargeFileSizeLimit),
     1,
     {"Cannot write {dir}/log_filtered.adi: File too large"},
     true,
     expectOldOutputsKept},
    {"DiskFillsWhileTheSecondHalfIsCopiedInOverEarlierOutputs",
     Mode::SplitFileSizeLimit,
     largeLogOverEarlierOutputs(40 << 20),
     1,
     {"Cannot write {dir}/log_filtered.adi: File too large"},
     true,
     expectOldOutputsKept},
    {"StandardOutputCannotBeWritten",
     Mode::FullStandardOutput,
     [](Scene& s) { s.dir.write("log.adi", kHeader + kRecords); },
     1,
     {"Cannot write to standard output: No space left on device\n"},
     true},
    {"SettingsFileIsAFolder",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       std::filesystem::create_directory(s.dir.file("profile.ini"));
       s.extraArgs = {"--settings", s.dir.file("profile.ini")};
     },
     2,
     {"Cannot read {dir}/profile.ini: not a regular file"},
     false},
    {"SettingsFileIsADevice",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       s.extraArgs = {"--settings", "/dev/zero"};
     },
     2,
     {"Cannot read /dev/zero: not a regular file"},
     false},
    {"SettingsFileLargerThanOneMebibyte",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       writeSettings(s, "[Band]\r\nUse band filter=1\r\n" + std::string(1 << 20, ';'));
     },
     2,
     {"Cannot read {dir}/profile.ini: larger than 1 MiB"},
     false},
    {"SettingsFileWithAByteOrderMark",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       writeSettings(s, "\xEF\xBB\xBF[Band]\r\nUse band filter=1\r\n20M=1\r\n");
     },
     0,
     {},
     true,
     [](const Scene&, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 1\nOther  Records: 1\n"), std::string::npos) << r.out;
     }},
    {"SettingsFileUnreadable",
     Mode::Unprivileged,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       writeSettings(s, "[Band]\r\nUse band filter=1\r\n");
     },
     2,
     {"Cannot read {dir}/profile.ini: Permission denied"},
     false,
     nullptr,
     [](const Scene& s) { ::chmod(s.dir.file("profile.ini").c_str(), 0); }},
    {"SettingsFileOfGarbageLeavesTheStartValues",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       writeSettings(
           s, garbage(20000, 3) +
                  "\r\n[General]\r\nUse Call filter=\x01\x02\r\nQSO numbers=99999999999\r\n");
     },
     0,
     {},
     true,
     [](const Scene&, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 2\n"), std::string::npos) << r.out;
     }},
    {"ExternalDataFileIsAFolder",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       std::filesystem::create_directory(s.dir.file("calls"));
       // "File field" is a position in the sorted field names: BAND, CALL, MODE, QSO_DATE.
       writeSettings(s, "[General]\r\nUse file data filter=1\r\nFile field=1\r\nFile with data=" +
                            s.dir.file("calls") + "\r\n");
     },
     1,
     {"Cannot read {dir}/calls: not a regular file"},
     false},
    {"ListFilesOfGarbage",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       s.dir.write("lists/ADIFBANDS.txt", garbage(5000, 4));
       s.dir.write("lists/ADIFMODES.txt", garbage(5000, 5));
       s.dir.write("lists/adifDXCC.txt", garbage(5000, 6));
       writeSettings(s, "[Band]\r\nUse band filter=1\r\n20M=1\r\n[Mode]\r\nUse mode filter=1\r\n");
     },
     0,
     {},
     true},
    {"ListFileIsAFolder",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       std::filesystem::remove(s.lists + "/ADIFBANDS.txt");
       std::filesystem::create_directory(s.lists + "/ADIFBANDS.txt");
     },
     2,
     {"ADIFBands.txt file not found!"},
     false},
    {"CharacterTwentySixInsideTheLog",
     Mode::InProcess,
     [](Scene& s) { s.dir.write("log.adi", kHeader + kRecords + "\x1a" + kRecords + "\x1a"); },
     0,
     {},
     true,
     [](const Scene& s, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 4\n"), std::string::npos) << r.out;
       EXPECT_EQ(recordsIn(testing::readFile(s.filtered())), 4u);
       EXPECT_EQ(r.err, "");
     }},
    {"ClosedStandardInputAndErrorKeepMessagesOutOfTheOutputs",
     Mode::ClosedStandardInputAndError,
     [](Scene& s) {
       s.dir.write("log.adi",
                   kHeader + "<CALL:4>DL1A <QSO_DATE:8>20230105 <MODE:2>CW <EOR>\r\n" + kRecords);
       writeSettings(s,
                     "[General]\r\nDisplay errors=0\r\n[Band]\r\nUse band filter=1\r\n20M=1\r\n");
     },
     0,
     {},
     true,
     [](const Scene& s, const RunResult& r) {
       EXPECT_NE(r.out.find("Found Records: 2\nOther  Records: 1\n"), std::string::npos) << r.out;
       for (const std::string& path : {s.filtered(), s.unfiltered()}) {
         const std::string text = testing::readFile(path);
         EXPECT_EQ(text.rfind("Exported log\r\n", 0), 0u) << text;
         EXPECT_EQ(text.find("There is no BAND"), std::string::npos) << text;
       }
       expectNewOutputsWhole(s, r);
     }},
    {"ExternalDataFileIsAFifo",
     Mode::InProcess,
     [](Scene& s) {
       s.dir.write("log.adi", kHeader + kRecords);
       ASSERT_EQ(::mkfifo(s.dir.file("calls").c_str(), 0600), 0);
       writeSettings(s, "[General]\r\nUse file data filter=1\r\nFile field=1\r\nFile with data=" +
                            s.dir.file("calls") + "\r\n");
     },
     1,
     {"Cannot read {dir}/calls: not a regular file"},
     false},
    {"FolderLockedByAnotherRunUntilItEnds",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     0,
     {kWaitingNotice},
     true,
     expectNewOutputsWhole},
    {"FolderLockedByAnotherRunAndTheWaitInterrupted",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     130,
     {kWaitingNotice},
     true,
     expectOldOutputsKept,
     nullptr,
     [](const Scene&, pid_t child) { ::kill(child, SIGINT); }},
    {"FolderLockedByAnotherRunAndTheWaitTerminated",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     143,
     {kWaitingNotice},
     true,
     expectOldOutputsKept,
     nullptr,
     [](const Scene&, pid_t child) { ::kill(child, SIGTERM); }},
    {"FolderLockedByAnotherRunAndTheTerminalClosed",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     129,
     {kWaitingNotice},
     true,
     expectOldOutputsKept,
     nullptr,
     [](const Scene&, pid_t child) { ::kill(child, SIGHUP); }},
    {"SecondOutputCannotBePutInPlace",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     1,
     {"Cannot create {unfiltered}: Is a directory"},
     true,
     expectFilteredPutBack,
     nullptr,
     putAFolderAtTheUnfilteredOutputsName},
    {"NoUnnamedFilesAndWhatAKilledRunLeft",
     Mode::Child,
     [](Scene& s) {
       logWithBothOutputsOverEarlierOnes(s);
       s.dir.write(".log_filtered.adi.logsieve-Ab3dEf9h", "left by a killed run");
       s.dir.write(".log_unfiltered.adi.logsieve-Qw5rTy7u", "left by a killed run");
     },
     0,
     {},
     true,
     expectNewOutputsWhole,
     nullptr,
     nullptr,
     true},
    {"NoUnnamedFilesAndASecondOutputThatCannotBePutInPlace",
     Mode::FolderLocked,
     logWithBothOutputsOverEarlierOnes,
     1,
     {"Cannot create {unfiltered}: Is a directory"},
     true,
     expectFilteredPutBack,
     nullptr,
     putAFolderAtTheUnfilteredOutputsName,
     true},
    {"NoUnnamedFilesAndTheDiskFillsOverEarlierOutputs",
     Mode::LargeFileSizeLimit,
     largeLogOverEarlierOutputs(4 * kLargeFileSizeLimit),
     1,
     {"Cannot write {dir}/log_filtered.adi: File too large"},
     true,
     expectOldOutputsKept,
     nullptr,
     nullptr,
     true},
    {"SourceNameAtTheNameLimit",
     Mode::InProcess,
     [](Scene& s) { longNamedLog(s, s.dir.path(), 226); },
     0,
     {},
     true,
     expectNewOutputsWhole},
    {"OutputNameOverTheNameLimit",
     Mode::InProcess,
     [](Scene& s) { longNamedLog(s, s.dir.path(), 246); },
     1,
     {"Cannot create {unfiltered}: File name too long"},
     true,
     expectOldOutputsKept},
    {"SourcePathAtThePathLimit",
     Mode::InProcess,
     [](Scene& s) { longNamedLog(s, folderOfLength(s, 4084 - 21), 20); },
     0,
     {},
     true,
     expectNewOutputsWhole},
    {"OutputPathOverThePathLimit",
     Mode::InProcess,
     [](Scene& s) { longNamedLog(s, folderOfLength(s, 4086 - 21), 20); },
     1,
     {"Cannot create {unfiltered}: File name too long"},
     true,
     expectOldOutputsKept},
    {"OutputNameOwnedByAnotherUserInAStickyFolder",
     Mode::Unprivileged,
     logWithBothOutputsOverEarlierOnes,
     1,
     {"Cannot create {unfiltered}: Operation not permitted"},
     true,
     expectOldOutputsKept,
     // The filtered output is the run's user's, the unfiltered one another user's.
     [](const Scene& s) {
       ::chmod(s.dir.path().c_str(), 01777);
       if (::chown(s.filtered().c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
     }},
    {"ThreadsRefusedByTheStarter",
     Mode::ThreadsRefused,
     [](Scene& s) {
       threadsRefused = 0;
       largeLogWithBothOutputs(s, 12 << 20);
     },
     0,
     {},
     true,
     [](const Scene& s, const RunResult& r) {
       // The analysis's second half, the reading ahead, the run's second half, the writing
       // behind of each output: all asked for, none had.
       EXPECT_GE(threadsRefused, 3);
       expectNewOutputsWhole(s, r);
     }},
    {"ThreadsRefusedBySystemLimits",
     Mode::OneProcessPerUser,
     [](Scene& s) { largeLogWithBothOutputs(s, 40 << 20); },
     0,
     {},
     true,
     expectNewOutputsWhole},
    {"SymbolicLinkAtAnOutputName",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       s.dir.write("victim.txt", "PRECIOUS\n");
       std::filesystem::create_symlink(s.dir.file("victim.txt"), s.filtered());
     },
     0,
     {},
     true,
     outputsReplaced("victim.txt")},
    {"HardLinkAtAnOutputName",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       s.dir.write("victim.txt", "PRECIOUS\n");
       std::filesystem::create_hard_link(s.dir.file("victim.txt"), s.unfiltered());
     },
     0,
     {},
     true,
     outputsReplaced("victim.txt")},
    {"DanglingLinkAtAnOutputName",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       std::filesystem::create_symlink(s.dir.file("elsewhere.adi"), s.filtered());
     },
     0,
     {},
     true,
     [](const Scene& s, const RunResult& r) {
       outputsReplaced()(s, r);
       EXPECT_FALSE(testing::pathExists(s.dir.file("elsewhere.adi")));
     }},
    {"LinkToTheNullDeviceAtAnOutputName",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       std::filesystem::create_symlink("/dev/null", s.filtered());
     },
     0,
     {},
     true,
     outputsReplaced()},
    {"FilteredOutputLinkedToTheUnfiltered",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       s.dir.write("log_unfiltered.adi", "old\r\n");
       std::filesystem::create_symlink("log_unfiltered.adi", s.filtered());
     },
     0,
     {},
     true,
     outputsReplaced()},
    {"FifoAtAnOutputName",
     Mode::InProcess,
     [](Scene& s) {
       logWithBothOutputs(s);
       ASSERT_EQ(::mkfifo(s.filtered().c_str(), 0600), 0);
     },
     0,
     {},
     true,
     outputsReplaced()},
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
  *out << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, EndsClearlyAndLeavesTheSourceAsItWas) {
  const BadInputCase& c = GetParam();
  Scene scene;
  // A child without privileges must reach the folder, the lists and the source.
  if (c.mode == Mode::Unprivileged || c.mode == Mode::OneProcessPerUser)
    ::chmod(scene.dir.path().c_str(), 0777);
  c.prepare(scene);
  std::error_code unreachable;
  const bool sourceIsFile = std::filesystem::is_regular_file(scene.source, unreachable);
  const std::string before = sourceIsFile ? testing::readFile(scene.source) : "";
  if (c.lockDown) c.lockDown(scene);

  std::vector<std::string> args = {"--lists", scene.lists};
  args.insert(args.end(), scene.extraArgs.begin(), scene.extraArgs.end());
  args.push_back(scene.source);
  RunResult result;
  if (c.mode == Mode::InProcess) {
    const auto run = testing::runWith(args);
    result = {run.exitCode, run.out, run.err};
  } else if (c.mode == Mode::ThreadsRefused) {
    base::SplitOptions options;
    options.splitSize = 1 << 20;  // the second half too, on a log of a few MiB
    options.threads = 2;
    options.startThread = refuseThread;
    const auto run = testing::runWith(args, options);
    result = {run.exitCode, run.out, run.err};
  } else {
    const auto run = runChild(c.mode, args, scene, c.whileWaiting, c.plainFileSystem);
    if (!run) GTEST_SKIP() << "cannot restrict a child process here (setuid or setrlimit refused)";
    result = *run;
  }
  // Back to modes the test can read (as an ordinary user too).
  ::chmod(scene.dir.path().c_str(), 0700);
  if (sourceIsFile) ::chmod(scene.source.c_str(), 0600);

  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  for (const std::string& message : c.messages) {
    EXPECT_NE(result.err.find(expand(message, scene)), std::string::npos)
        << "expected: " << expand(message, scene) << "\nstderr: " << result.err;
  }
  if (c.exitCode != 0) {
    EXPECT_EQ(result.out, "") << "no final message after a failure";
  }
  EXPECT_EQ(testing::pathExists(scene.filtered()), c.outputsCreated);
  if (sourceIsFile)
    EXPECT_TRUE(testing::readFile(scene.source) == before) << "the source was changed";
  if (c.check) c.check(scene, result);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs with different profiles on one log at once: each writes its outputs on its own and
// puts them in place together, so the outputs are wholly those of one run (the one that ended
// last), never a mix.
TEST(ConcurrentRuns, TwoProfilesOnOneLogNeverMix) {
  Scene scene;
  constexpr int kPairs = 100000;
  std::string log = kHeader;
  for (int i = 0; i < kPairs; ++i) log += kRecords;
  scene.dir.write("log.adi", log);
  const std::string profiles[] = {
      scene.dir.write("20m.ini", "[Band]\r\nUse band filter=1\r\n20M=1\r\n"),
      scene.dir.write("40m.ini", "[Band]\r\nUse band filter=1\r\n40M=1\r\n")};
  const auto count = [](const std::string& text, const std::string& band) {
    std::size_t n = 0;
    for (auto at = text.find(band); at != std::string::npos; at = text.find(band, at + 1)) ++n;
    return n;
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::vector<pid_t> children;
    for (const std::string& profile : profiles) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::execl(LOGSIEVE_CLI_PATH, "logsieve-cli", "--lists", scene.lists.c_str(), "--settings",
                profile.c_str(), scene.source.c_str(), nullptr);
        ::_exit(127);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string filtered = testing::readFile(scene.filtered());
    const std::string unfiltered = testing::readFile(scene.unfiltered());
    const bool twenty = count(filtered, "<BAND:3>20M") > 0;
    const std::string kept = twenty ? "<BAND:3>20M" : "<BAND:3>40M";
    const std::string other = twenty ? "<BAND:3>40M" : "<BAND:3>20M";
    EXPECT_EQ(count(filtered, kept), std::size_t{kPairs});
    EXPECT_EQ(count(filtered, other), 0u);
    EXPECT_EQ(count(unfiltered, other), std::size_t{kPairs});
    EXPECT_EQ(count(unfiltered, kept), 0u);
  }
  EXPECT_EQ(testing::readFile(scene.source), log);
}

// The record stream bounds what it gathers: a record or header that never ends stops the reading
// with the file and the lines named, instead of taking the memory of the whole file.
struct LimitCase {
  const char* name;
  std::string source;
  std::string openError;  // the error of open, or empty
  std::string readError;  // the error that ends the reading, or empty
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

class StreamLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StreamLimitTest, EndsTheReadingNamingFileAndLines) {
  const LimitCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.write("log.adi", c.source);
  adif::RecordStream stream;
  stream.setLimits(64, 256);
  const auto opened = stream.open(path, *adif::outputPaths(path));
  EXPECT_EQ(opened.value_or(""),
            c.openError.empty() ? "" : "Cannot read " + path + ": " + c.openError);
  if (opened) {
    EXPECT_FALSE(testing::pathExists(dir.file("log_filtered.adi")));
    return;
  }
  adif::RecordStream::Step step;
  int records = 0;
  while ((step = stream.readLine()) == adif::RecordStream::Step::Line) {
    while (stream.recordComplete()) {
      ++records;
      stream.finishRecord();
    }
  }
  EXPECT_EQ(step,
            c.readError.empty() ? adif::RecordStream::Step::End : adif::RecordStream::Step::Failed);
  EXPECT_EQ(stream.error(), c.readError.empty() ? "" : "Cannot read " + path + ": " + c.readError);
  stream.close();
  EXPECT_EQ(testing::readFile(path), c.source);
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamLimitTest,
    ::testing::Values(
        LimitCase{"WithinTheLimits", "<EOH>\r\n" + lines(20, "<CALL:4>DL1A <EOR>"), "", ""},
        LimitCase{
            "LineTooLong",
            "<EOH>\r\n<CALL:4>DL1A <EOR>\r\n<COMMENT:70>" + std::string(70, 'x') + "<EOR>\r\n", "",
            "line 3 is longer than 64 bytes"},
        LimitCase{
            "NotesLengthFarBeyondItsText",
            "<EOH>\r\n<CALL:4>DL1A <EOR>\r\n<CALL:4>K1XX <NOTES:99999999>a\r\n" +
                lines(40, "more text"),
            "",
            "the record that begins on line 3 is longer than 256 bytes (no <EOR> up to line 24)"},
        LimitCase{
            "NoEndOfRecordTag", "<EOH>\r\n" + lines(20, "<CALL:4>DL1A <BAND:3>20M"), "",
            "the record that begins on line 2 is longer than 256 bytes (no <EOR> up to line 12)"},
        LimitCase{"NoEndOfHeader", lines(30, "header text without an end"), "",
                  "the header is longer than 256 bytes (no <EOH> up to line 10)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Some programs write a whole log on one line. Taking one record after another from it must not
// move the rest of the line each time, or a log of a few megabytes takes hours.
TEST(StreamLimit, AWholeLogOnOneLineIsReadInLinearTime) {
  TempDir dir;
  constexpr int kRecords = 200000;
  std::string line;
  for (int i = 0; i < kRecords; ++i)
    line += "<CALL:6>DL" + std::to_string(1000 + i % 9000) + "A <BAND:3>20M <EOR>";
  const std::string path =
      dir.write("log.adi", "<EOH>\r\n" + line + " <CALL:4>K1XX\r\n<BAND:3>40M <EOR>\r\n");
  adif::RecordStream stream;
  ASSERT_FALSE(stream.open(path, *adif::outputPaths(path)).has_value());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::string> last;
  int records = 0;
  while (stream.readLine() == adif::RecordStream::Step::Line) {
    while (stream.recordComplete()) {
      if (++records % 1000 == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "after " << records << " records";
      }
      if (records <= 2 || records > kRecords) last.push_back(stream.record().text);
      stream.finishRecord();
    }
  }
  EXPECT_EQ(records, kRecords + 1);
  EXPECT_EQ(last, (std::vector<std::string>{" <CALL:6>DL1000A <BAND:3>20M <EOR>",
                                            " <CALL:6>DL1001A <BAND:3>20M <EOR>",
                                            " <CALL:4>K1XX <BAND:3>40M <EOR>"}));
  stream.close();
}

}  // namespace
}  // namespace logsieve
