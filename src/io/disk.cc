#include "io/disk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace tamsor {

namespace {

// A name with a NUL byte in it names no file: the system would take it only up
// to the NUL and open another one.
bool names_a_file(const std::string& name) { return name.find('\0') == std::string::npos; }

// Writes [data, data + n) to fd, going on after a short write. Returns 0, or
// the errno of the write that failed.
int write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, data, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (k == 0) return EIO;  // nothing taken: as good as a failure, and no end otherwise
    data += k;
    n -= static_cast<std::size_t>(k);
  }
  return 0;
}

// write_all in a child made by vfork: it shares this process's memory, and this
// process waits until it ends. The child blocks every signal, so neither a kill
// of this process nor a signal to its process group ends the write between two
// pages; it leaves the result where this process reads it. Where no child can
// be made, the write is done here.
int write_all_beyond_a_kill(int fd, const char* data, std::size_t n) {
  volatile int result = 0;
  const pid_t child = ::vfork();
  if (child == 0) {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    result = write_all(fd, data, n);
    ::_exit(0);
  }
  if (child < 0) return write_all(fd, data, n);
  int status;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace

OutputFile::OutputFile(int fd, bool owned, std::size_t limit, Flushes flushes)
    : std::ostream(nullptr) {
  buffer_.fd = fd;
  buffer_.owned = owned;
  buffer_.limit = limit;
  buffer_.flushes = flushes;
  // Room for what collects between two writes from the start: twice the limit
  // where there is one (the screen), a batch of result blocks and the block that
  // ends it for the files flushed whole, a few lines for the others; the buffer
  // then does not grow while the run writes.
  buffer_.pending.reserve(limit != 0                         ? 2 * limit
                          : flushes == Flushes::beyond_a_kill ? std::size_t{1} << 19
                                                              : std::size_t{1} << 12);
  rdbuf(&buffer_);
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::close() {
  if (buffer_.closed) return !buffer_.failed;
  buffer_.write_out();
  buffer_.closed = true;
  if (buffer_.owned && ::close(buffer_.fd) != 0) {
    if (!buffer_.failed) buffer_.error = errno;
    buffer_.failed = true;
  }
  if (buffer_.failed) setstate(std::ios::badbit);
  return !buffer_.failed;
}

std::streamsize OutputFile::Buffer::xsputn(const char* s, std::streamsize n) {
  if (failed || closed) return 0;
  pending.append(s, static_cast<std::size_t>(n));
  if (limit != 0 && pending.size() >= limit && !write_out()) return 0;
  return n;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

int OutputFile::Buffer::sync() { return write_out() ? 0 : -1; }

bool OutputFile::Buffer::write_out() {
  if (failed || closed) return false;
  if (pending.empty()) return true;
  const int error = flushes == Flushes::beyond_a_kill
                        ? write_all_beyond_a_kill(fd, pending.data(), pending.size())
                        : write_all(fd, pending.data(), pending.size());
  // Written or not, the bytes are not offered again.
  pending.clear();
  if (error != 0 && !failed) this->error = error;
  failed = error != 0;
  return !failed;
}

std::unique_ptr<std::istream> WorkingFolder::open_for_reading(const std::string& name) {
  if (!names_a_file(name)) return nullptr;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto in = std::make_unique<std::ifstream>(name);
  if (!in->is_open()) return nullptr;
  return in;
}

namespace {
std::unique_ptr<std::ostream> create(const std::string& name, OutputFile::Flushes flushes) {
  if (!names_a_file(name)) return nullptr;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<OutputFile>(fd, true, 0, flushes);
}
}  // namespace

std::unique_ptr<std::ostream> WorkingFolder::open_for_writing(const std::string& name) {
  return create(name, OutputFile::Flushes::plain);
}

std::unique_ptr<std::ostream> WorkingFolder::open_for_whole_flushes(const std::string& name) {
  return create(name, OutputFile::Flushes::beyond_a_kill);
}

bool WorkingFolder::close(std::ostream& file) {
  if (auto* f = dynamic_cast<OutputFile*>(&file)) return f->close();
  file.flush();
  return !file.fail();
}

}  // namespace tamsor
