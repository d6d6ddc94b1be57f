#include "io/output_target.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "io/disk.h"

namespace tamsor {

namespace fs = std::filesystem;

struct OutputTarget::State {
  std::string path;        // as given
  std::string target;      // the name renamed over: path, or the file a link leads to
  std::string temporary;   // "" when written in place
  int fd = -1;
  bool existed = false;    // target was there at the open: exchanged, not renamed
  bool regular = false;    // written in place to a regular file (/dev/stdout redirected)
  std::unique_ptr<OutputFile> out;
  bool done = false;
};

namespace {

// Bytes collected before they go to the system: large outputs stream.
constexpr std::size_t write_batch = std::size_t{1} << 16;

std::string reason(int e) { return std::strerror(e); }

void set(OutputError& error, OutputError::Kind kind, std::string message) {
  error.kind = kind;
  error.message = std::move(message);
}

bool fail(OutputError& error, const std::string& what, const std::string& path, int e) {
  set(error, OutputError::Kind::failed, "cannot " + what + " '" + path + "': " + reason(e));
  return false;
}

// The mode bits a file created now gets: 0666 without the process's umask,
// read from the system's account of the process (umask(2) would have to set
// it to read it).
mode_t new_file_mode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) {
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      break;
    }
  return static_cast<mode_t>(0666 & ~mask);
}

// The descriptor a name stands for: /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N; -1 for any other name. Opening such a name again would
// start a file the shell redirected to anew, so the descriptor itself is used.
int descriptor_named(const std::string& path) {
  const std::string p = fs::path(path).lexically_normal().string();
  if (p == "/dev/stdout") return 1;
  if (p == "/dev/stderr") return 2;
  for (const char* dir : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t n = std::strlen(dir);
    if (p.size() > n && p.compare(0, n, dir) == 0 && p.size() - n <= 6 &&
        p.find_first_not_of("0123456789", n) == std::string::npos)
      return std::atoi(p.c_str() + n);
  }
  return -1;
}

// The input among `inputs` that is the file `st` describes, or nullptr.
const RunInput* input_at(const struct stat& st, const std::vector<RunInput>& inputs) {
  for (const RunInput& in : inputs) {
    struct stat si;
    if (!in.path.empty() && ::stat(in.path.c_str(), &si) == 0 && si.st_dev == st.st_dev &&
        si.st_ino == st.st_ino)
      return &in;
  }
  return nullptr;
}

bool refuse_input(OutputError& error, const RunInput& in, const std::string& path) {
  set(error, OutputError::Kind::is_an_input,
      "refusing to overwrite " + in.what + " '" + in.path + "' with '" + path +
          "': it is read by this run");
  return false;
}

// Makes the temporary beside `target` with the mode of a new file.
bool make_temporary(OutputTarget::State& s, OutputError& error) {
  const fs::path t(s.target);
  std::string dir = t.parent_path().string();
  if (dir.empty()) dir = ".";
  // A short name of its own: a name of 255 bytes leaves no room for a suffix.
  std::string name = "." + t.filename().string().substr(0, 200) + ".XXXXXX";
  std::string templ = dir + "/" + name;
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, "write", s.path, errno);
  if (::fchmod(fd, new_file_mode()) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(templ.c_str());
    return fail(error, "write", s.path, e);
  }
  s.fd = fd;
  s.temporary = templ;
  return true;
}

// Writes out what the stream holds; for a temporary also syncs it. Then closes.
bool finish(OutputTarget::State& s, OutputError& error) {
  const bool written = s.out->close();
  if (!written) {
    const int e = s.out->error();
    ::close(s.fd);
    s.fd = -1;
    return fail(error, "write", s.path, e != 0 ? e : EIO);
  }
  if ((!s.temporary.empty() || s.regular) && ::fsync(s.fd) != 0 && errno != EINVAL) {
    const int e = errno;
    ::close(s.fd);
    s.fd = -1;
    return fail(error, "write", s.path, e);
  }
  const int fd = s.fd;
  s.fd = -1;
  if (::close(fd) != 0) return fail(error, "close", s.path, errno);
  return true;
}

void drop(OutputTarget::State& s) {
  if (s.done) return;
  s.done = true;
  if (s.out) s.out->close();
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
}

// Makes what a rename did to a folder reach the disk; a folder that cannot be
// synced keeps the rename all the same.
void sync_folder(const std::string& file) {
  std::string dir = fs::path(file).parent_path().string();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

OutputTarget::OutputTarget() = default;
OutputTarget::OutputTarget(OutputTarget&&) noexcept = default;
OutputTarget& OutputTarget::operator=(OutputTarget&& other) noexcept {
  if (this != &other) {
    if (state_) drop(*state_);
    state_ = std::move(other.state_);
  }
  return *this;
}
OutputTarget::~OutputTarget() {
  if (state_) drop(*state_);
}

bool OutputTarget::is_open() const { return state_ && !state_->done; }
std::ostream& OutputTarget::stream() { return *state_->out; }
const std::string& OutputTarget::path() const { return state_->path; }
const std::string& OutputTarget::writing_path() const {
  return state_->temporary.empty() ? state_->path : state_->temporary;
}
bool OutputTarget::replaced_whole() const { return !state_->temporary.empty(); }

bool OutputTarget::flush(OutputError& error) {
  state_->out->flush();
  if (state_->out->error() == 0 && *state_->out) return true;
  const int e = state_->out->error();
  return fail(error, "write", state_->path, e != 0 ? e : EIO);
}

bool OutputTarget::commit(OutputError& error) { return commit_outputs({this}, error); }

void OutputTarget::abandon() {
  if (state_) drop(*state_);
}

OutputTarget open_output(const std::string& path, const std::vector<RunInput>& inputs,
                         OutputError& error, TargetKinds kinds) {
  error = OutputError{};
  OutputTarget target;
  auto s = std::make_unique<OutputTarget::State>();
  s->path = path;
  s->target = path;
  if (path.empty()) {
    set(error, OutputError::Kind::failed, "the output file name is empty");
    return target;
  }
  if (path.find('\0') != std::string::npos) {
    fail(error, "write", path, EINVAL);
    return target;
  }
  const bool whole_only = kinds == TargetKinds::replaced_whole;
  auto not_regular = [&] {
    set(error, OutputError::Kind::failed,
        "cannot write '" + path + "': not a regular file (it is made whole under another name "
        "and renamed)");
  };

  if (const int n = descriptor_named(path); n >= 0) {
    struct stat st;
    if (::fstat(n, &st) != 0) {
      fail(error, "write", path, errno);
      return target;
    }
    if (whole_only) {
      not_regular();
      return target;
    }
    if (S_ISREG(st.st_mode))
      if (const RunInput* in = input_at(st, inputs)) {
        refuse_input(error, *in, path);
        return target;
      }
    s->fd = ::fcntl(n, F_DUPFD_CLOEXEC, 3);
    if (s->fd < 0) {
      fail(error, "write", path, errno);
      return target;
    }
    s->regular = S_ISREG(st.st_mode);
  } else {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        fail(error, "write", path, errno);
        return target;
      }
      if (!make_temporary(*s, error)) return target;
    } else if (S_ISDIR(st.st_mode)) {
      fail(error, "write", path, EISDIR);
      return target;
    } else if (S_ISREG(st.st_mode)) {
      if (const RunInput* in = input_at(st, inputs)) {
        refuse_input(error, *in, path);
        return target;
      }
      // A file its owner may not write is not replaced either.
      if (::access(path.c_str(), W_OK) != 0) {
        fail(error, "write", path, errno);
        return target;
      }
      // Through a symbolic link: the file it leads to is replaced, the link kept.
      struct stat ls;
      if (::lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) {
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        if (ec) {
          fail(error, "write", path, ec.value());
          return target;
        }
        s->target = real.string();
      }
      s->existed = true;
      if (!make_temporary(*s, error)) return target;
    } else {
      if (whole_only) {
        not_regular();
        return target;
      }
      // A device, a pipe or a socket: written in place. Opening a pipe waits
      // for its reader, as a shell's redirection does.
      s->fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (s->fd < 0) {
        fail(error, "write", path, errno);
        return target;
      }
    }
  }
  s->out = std::make_unique<OutputFile>(s->fd, false, write_batch, OutputFile::Flushes::plain);
  target.state_ = std::move(s);
  return target;
}

bool commit_outputs(const std::vector<OutputTarget*>& targets, OutputError& error) {
  std::vector<OutputTarget::State*> open;
  for (OutputTarget* t : targets)
    if (t && t->is_open()) open.push_back(t->state_.get());
  auto abandon_all = [&] {
    for (OutputTarget::State* s : open) drop(*s);
  };
  // Every byte out, on the disk and closed before any name changes.
  for (OutputTarget::State* s : open)
    if (!finish(*s, error)) {
      abandon_all();
      return false;
    }
  // Then the names, each undone again when a later one cannot be replaced: an
  // exchange leaves the older file under the temporary name until the end.
  enum class How { in_place, exchanged, renamed, renamed_for_good };
  std::vector<How> how(open.size(), How::in_place);
  for (std::size_t i = 0; i < open.size(); ++i) {
    OutputTarget::State& s = *open[i];
    if (s.temporary.empty()) continue;
    int r = -1;
    if (s.existed) {
      r = ::renameat2(AT_FDCWD, s.temporary.c_str(), AT_FDCWD, s.target.c_str(), RENAME_EXCHANGE);
      if (r == 0) how[i] = How::exchanged;
    }
    if (r != 0 && (!s.existed || errno == EINVAL || errno == ENOSYS || errno == ENOENT)) {
      // A new name (or a file removed meanwhile), or a file system without
      // exchanges: a plain rename, which no later failure can undo for a file
      // that was there.
      const bool replaces = s.existed && errno != ENOENT;
      r = ::rename(s.temporary.c_str(), s.target.c_str());
      if (r == 0) how[i] = replaces ? How::renamed_for_good : How::renamed;
    }
    if (r != 0) {
      const int e = errno;
      // A name that cannot be given its older file back keeps the new one; the
      // older file then stays under the temporary name, which is said, rather
      // than removed with the temporaries.
      std::string not_undone;
      for (std::size_t j = 0; j < i; ++j) {
        OutputTarget::State& done = *open[j];
        if (how[j] == How::exchanged &&
            ::renameat2(AT_FDCWD, done.temporary.c_str(), AT_FDCWD, done.target.c_str(),
                        RENAME_EXCHANGE) != 0) {
          not_undone += "; '" + done.path + "' could not be put back (" + reason(errno) +
                        "): its older file is kept as '" + done.temporary + "'";
          done.temporary.clear();
        } else if (how[j] == How::renamed &&
                   ::rename(done.target.c_str(), done.temporary.c_str()) != 0) {
          not_undone += "; '" + done.path + "' could not be taken back (" + reason(errno) +
                        "): it holds the new file";
          done.temporary.clear();
        }
      }
      abandon_all();
      fail(error, "replace", s.path, e);
      error.message += not_undone;
      return false;
    }
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    OutputTarget::State& s = *open[i];
    if (how[i] == How::exchanged) ::unlink(s.temporary.c_str());
    if (!s.temporary.empty()) sync_folder(s.target);
    s.temporary.clear();
    s.done = true;
  }
  return true;
}

}  // namespace tamsor
