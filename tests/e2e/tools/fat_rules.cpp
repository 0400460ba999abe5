// fat_rules: a preloaded library that gives a program the file rules of a FAT or exFAT stick.
//
//   LD_PRELOAD=libkorvex_fat_rules.so PROGRAM ...
//
// Such a file system makes no file without a name (open with O_TMPFILE
// fails with EOPNOTSUPP) and no hard link (link and linkat fail with
// EPERM), as the kernel answers for vfat and exfat. With
// KORVEX_FAT_RULES_OLD_RENAME set, renameat2 with flags also fails
// (EINVAL), as on a kernel or file system that does not take them.
// Everything else goes to the C library as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool RefusesTemporaryFile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

int OpenWith(const char* name, const char* path, int flags, va_list arguments) {
  if (RefusesTemporaryFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) mode = va_arg(arguments, mode_t);
  return Next<OpenFunction>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenWith("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenWith("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}

int link(const char*, const char*) {
  errno = EPERM;
  return -1;
}

int linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to,
              unsigned int flags) {
  if (flags != 0 && std::getenv("KORVEX_FAT_RULES_OLD_RENAME") != nullptr) {
    errno = EINVAL;
    return -1;
  }
  using RenameFunction = int (*)(int, const char*, int, const char*, unsigned int);
  return Next<RenameFunction>("renameat2")(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
