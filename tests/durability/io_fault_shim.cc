// An LD_PRELOAD library for the durability tests: it fails the n-th open,
// read, write, fsync, rename or close of one file of the working folder, of
// the keyboard (<stdin>) or of the screen (<stdout>), as a damaged or full
// disk would.
//
//   TAMSOR_FAULT_CALL   open, read, write, fsync, rename or close (an open
//                       counts open(2), fopen(3) and mkstemp(3) and fails
//                       with EIO, as do fsync and rename; a rename is known
//                       by the name it renames to)
//   TAMSOR_FAULT_FILE   the file: a base name or a pattern of fnmatch(3)
//                       ("*.par"), or <stdin>, <stdout>; a pattern matches
//                       <stderr> only when it is "<stderr>", so that the
//                       message of a failure still gets out
//   TAMSOR_FAULT_PROGRAM only in processes of this program name (a pattern:
//                       "gnuplot*" for the one tamsor-export starts); all
//                       when not set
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

enum Kind { kNone, kOpen, kRead, kWrite, kFsync, kRename, kClose };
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
  cfg.kind = std::strcmp(call, "open") == 0     ? kOpen
             : std::strcmp(call, "read") == 0   ? kRead
             : std::strcmp(call, "write") == 0  ? kWrite
             : std::strcmp(call, "fsync") == 0  ? kFsync
             : std::strcmp(call, "rename") == 0 ? kRename
             : std::strcmp(call, "close") == 0  ? kClose
                                                : kNone;
  if (const char* program = std::getenv("TAMSOR_FAULT_PROGRAM"))
    if (fnmatch(program, program_invocation_short_name, 0) != 0) cfg.kind = kNone;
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

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

Verdict decide_name(Kind kind, const char* name) {
  init();
  if (kind != cfg.kind || !name || !*name || fnmatch(cfg.file, name, 0) != 0) return kPass;
  if (std::strcmp(name, "<stderr>") == 0 && std::strcmp(cfg.file, "<stderr>") != 0) return kPass;
  const long m = ++cfg.matched;
  if (cfg.nth == 0 || m < cfg.nth) return kPass;
  if (m == cfg.nth) return cfg.recover ? kHalf : kFail;
  return cfg.recover && m == cfg.nth + 1 ? kFail : kPass;
}

Verdict decide(Kind kind, int fd) {
  if (fd < 0 || fd >= kFds) return kPass;
  return decide_name(kind, fd == 0   ? "<stdin>"
                           : fd == 1 ? "<stdout>"
                           : fd == 2 ? "<stderr>"
                                     : names[fd]);
}

// An open that fails before it is made.
bool open_fails(const char* path) {
  if (decide_name(kOpen, path ? base_name(path) : nullptr) == kPass) return false;
  errno = EIO;
  return true;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void report_count() {
  // Only a process the sweep aims at: others of the run would overwrite its count.
  if (!cfg.count_file || cfg.kind == kNone) return;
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
  if (open_fails(path)) return -1;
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
  if (open_fails(path)) return -1;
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
  if (open_fails(path)) return -1;
  const int fd = next(dir, path, flags, mode);
  remember(fd, path);
  return fd;
}

FILE* fopen(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen");
  if (open_fails(path)) return nullptr;
  FILE* f = next(path, mode);
  if (f) remember(fileno(f), path);
  return f;
}

FILE* fopen64(const char* path, const char* mode) {
  static auto next = real<FILE* (*)(const char*, const char*)>("fopen64");
  if (open_fails(path)) return nullptr;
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

// mkstemp(3) and its kin open inside the C library, past open(2) above.
int mkostemp(char* templ, int flags) {
  static auto next = real<int (*)(char*, int)>("mkostemp");
  if (open_fails(templ)) return -1;
  const int fd = next(templ, flags);
  remember(fd, templ);
  return fd;
}

int mkstemp(char* templ) {
  static auto next = real<int (*)(char*)>("mkstemp");
  if (open_fails(templ)) return -1;
  const int fd = next(templ);
  remember(fd, templ);
  return fd;
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  if (decide(kFsync, fd) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  if (decide(kFsync, fd) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

int rename(const char* from, const char* to) {
  static auto next = real<int (*)(const char*, const char*)>("rename");
  if (decide_name(kRename, base_name(to)) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  if (decide_name(kRename, base_name(to)) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (decide_name(kRename, base_name(to)) != kPass) {
    errno = EIO;
    return -1;
  }
  return next(from_dir, from, to_dir, to, flags);
}

// The C library's streams write inside the library, past write(2) above: a
// program that writes through fwrite(3) (gnuplot's picture) fails there.
size_t fwrite(const void* data, size_t size, size_t n, FILE* f) {
  static auto next = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  switch (decide(kWrite, fileno(f))) {
    case kFail:
      errno = ENOSPC;
      return 0;
    case kHalf:
      return next(data, size, n > 1 ? n / 2 : n, f);
    case kPass:
      break;
  }
  return next(data, size, n, f);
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
