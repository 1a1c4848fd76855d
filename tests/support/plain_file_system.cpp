// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into logsieve-cli by the tests (LD_PRELOAD) to stand for a file system that has no
// files without names and cannot exchange two names, as vfat, exFAT, NFS and SMB: O_TMPFILE
// and RENAME_EXCHANGE are refused the way such a file system refuses them.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool unnamed(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || unnamed(flags) ? va_arg(arguments, mode_t) : 0;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

int refuse() {
  errno = EOPNOTSUPP;
  return -1;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  if (unnamed(flags)) return refuse();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return next<Open>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  if (unnamed(flags)) return refuse();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return next<Open>("open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  if (unnamed(flags)) return refuse();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return next<OpenAt>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  if (unnamed(flags)) return refuse();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return next<OpenAt>("openat64")(folder, path, flags, mode);
}

int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
              unsigned int flags) {
  if ((flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
  return next<RenameAt2>("renameat2")(oldFolder, oldPath, newFolder, newPath, flags);
}

}  // extern "C"
