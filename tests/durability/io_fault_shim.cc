// An LD_PRELOAD library for the durability tests: it fails the n-th read,
// write or close of one file of the working folder, of the keyboard (<stdin>)
// or of the screen (<stdout>), as a damaged or full disk would.
//
//   TAMSOR_FAULT_CALL   read, write or close
//   TAMSOR_FAULT_FILE   the file: a base name or a pattern of fnmatch(3)
//                       ("*.par"), or <stdin>, <stdout>
//   TAMSOR_FAULT_NTH    the call that fails, counted from 1 among the calls of
//                       that kind on that file; 0 fails none and only counts
//   TAMSOR_FAULT_MODE   once: that call fails (a read with EIO, a write with
//                       ENOSPC, a close with EIO after closing);
//                       short-then-recover: that write takes half its bytes,
//                       the next one fails with ENOSPC, later ones are taken
//                       again (space freed meanwhile)
//   TAMSOR_FAULT_COUNT  a file that gets the number of such calls at the end
//
// Files are known by the name they were opened under: open(2) and fopen(3)
// are followed (the library's file streams open through fopen, and close
// through fclose).

#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind { kNone, kRead, kWrite, kClose };
enum Verdict { kPass, kFail, kHalf };

struct Config {
  bool ready = false;
  Kind kind = kNone;
  const char* file = "";
  long nth = 0;
  bool recover = false;  // short-then-recover
  const char* count_file = nullptr;
  long matched = 0;
} cfg;

constexpr int kFds = 1024;
char names[kFds][256];

void init() {
  if (cfg.ready) return;
  cfg.ready = true;
  const char* call = std::getenv("TAMSOR_FAULT_CALL");
  if (!call) return;
  cfg.kind = std::strcmp(call, "read") == 0    ? kRead
             : std::strcmp(call, "write") == 0 ? kWrite
             : std::strcmp(call, "close") == 0 ? kClose
                                               : kNone;
  if (const char* f = std::getenv("TAMSOR_FAULT_FILE")) cfg.file = f;
  if (const char* n = std::getenv("TAMSOR_FAULT_NTH")) cfg.nth = std::atol(n);
  const char* mode = std::getenv("TAMSOR_FAULT_MODE");
  cfg.recover = mode && std::strcmp(mode, "short-then-recover") == 0;
  cfg.count_file = std::getenv("TAMSOR_FAULT_COUNT");
}

void remember(int fd, const char* path) {
  if (fd < 0 || fd >= kFds || !path) return;
  const char* slash = std::strrchr(path, '/');
  std::snprintf(names[fd], sizeof names[fd], "%s", slash ? slash + 1 : path);
}

void forget(int fd) {
  if (fd >= 0 && fd < kFds) names[fd][0] = '\0';
}

Verdict decide(Kind kind, int fd) {
  init();
  if (kind != cfg.kind || fd < 0 || fd >= kFds) return kPass;
  const char* name = fd == 0 ? "<stdin>" : fd == 1 ? "<stdout>" : fd == 2 ? "<stderr>" : names[fd];
  if (!*name || fnmatch(cfg.file, name, 0) != 0) return kPass;
  const long m = ++cfg.matched;
  if (cfg.nth == 0 || m < cfg.nth) return kPass;
  if (m == cfg.nth) return cfg.recover ? kHalf : kFail;
  return cfg.recover && m == cfg.nth + 1 ? kFail : kPass;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void report_count() {
  if (!cfg.count_file) return;
  if (FILE* f = std::fopen(cfg.count_file, "w")) {
    std::fprintf(f, "%ld\n", cfg.matched);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  static auto next = real<int (*)(const char*, int, ...)>("open");
  const int fd = next(path, flags, mode);
  remember(fd, path);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  static auto next = real<int (*)(const char*, int, ...)>("open64");
  const int fd = next(path, flags, mode);
  remember(fd, path);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(ap, int));
  va_end(ap);
  static auto next = real<int (*)(int, const char*, int, ...)>("openat");
  const int fd = next(dir, path, flags, mode);
  remember(fd, path);
  return fd;
}

FILE* fopen(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen");
  FILE* f = next(path, mode);
  if (f) remember(fileno(f), path);
  return f;
}

FILE* fopen64(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen64");
  FILE* f = next(path, mode);
  if (f) remember(fileno(f), path);
  return f;
}

ssize_t read(int fd, void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  if (decide(kRead, fd) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  switch (decide(kWrite, fd)) {
    case kFail:
      errno = ENOSPC;
      return -1;
    case kHalf:
      return next(fd, buf, n > 1 ? n / 2 : n);
    case kPass:
      break;
  }
  return next(fd, buf, n);
}

int close(int fd) {
  static auto next = real<int (*)(int)>("close");
  const Verdict v = decide(kClose, fd);
  const int r = next(fd);
  forget(fd);
  if (v != kPass) {
    errno = EIO;
    return -1;
  }
  return r;
}

int fclose(FILE* f) {
  static auto next = real<int (*)(FILE*)>("fclose");
  const int fd = fileno(f);
  const Verdict v = decide(kClose, fd);
  const int r = next(f);
  forget(fd);
  if (v != kPass) {
    errno = EIO;
    return EOF;
  }
  return r;
}

}  // extern "C"
