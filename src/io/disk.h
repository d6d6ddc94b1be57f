// The working folder behind one interface: the data files the program reads
// (the mass table, particle files, the element list and the disclaimer) and the
// files it writes (particle files, the results file and the response log). The
// run uses the folder it was started in; tests and fuzz targets give the
// console a folder held in memory, which can also fail on purpose.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace tamsor {

class Disk {
 public:
  virtual ~Disk() = default;

  /// Opens the file `name` for reading from its start. Returns nullptr when
  /// `name` names no file that can be read: none there, a directory, a file
  /// without read permission, or a name holding a NUL byte (which would name
  /// another file, cut at the NUL). A read that fails later puts the stream in
  /// its bad state (read_line tells it from the end of the file).
  virtual std::unique_ptr<std::istream> open_for_reading(const std::string& name) = 0;

  /// Creates the file `name` for writing, or empties it when it is there.
  /// Returns nullptr when that cannot be done (a directory in its place, no
  /// write permission, a NUL byte in the name); nothing is changed then. After
  /// a write that failed the stream is bad and nothing more reaches the file.
  virtual std::unique_ptr<std::ostream> open_for_writing(const std::string& name) = 0;

  /// As open_for_writing, for a file each of whose flushes must reach it whole
  /// even when the program is killed meanwhile: the results file, whose blocks a
  /// kill must not cut, and the response log. A folder that writes at once
  /// (the one in memory) needs nothing more.
  virtual std::unique_ptr<std::ostream> open_for_whole_flushes(const std::string& name) {
    return open_for_writing(name);
  }

  /// Writes out what `file` still holds and closes it when it is a file opened
  /// here for writing; any other stream is only flushed. Returns false when a
  /// write to it or the close failed.
  virtual bool close(std::ostream& file) = 0;
};

/// A file descriptor written through a buffer of the program's own. What is
/// written collects in the buffer and goes to the system at a flush, or also
/// once `limit` bytes have collected when a limit is given, in as few write(2)
/// calls as the system takes. After a write that failed nothing more goes to
/// the descriptor: the buffer is dropped, every later write and flush fails,
/// and the close writes nothing, so what reached the file is a byte prefix of
/// what was written. (The library's file buffer keeps what a failed write did
/// not take and writes it again at the next flush or at the close: a device
/// that takes data again would get part of it twice.)
class OutputFile : public std::ostream {
 public:
  /// How a flush reaches the descriptor.
  enum class Flushes {
    /// write(2) as often as it takes.
    plain,
    /// By a child process sharing this one's memory, which this one waits for:
    /// the kernel ends a write(2) of a killed process between two pages, so a
    /// kill would leave the file cut inside the flush; the child, which a
    /// signal to this process does not reach, finishes it.
    beyond_a_kill,
  };

  /// Writes to `fd`, closed by close() when `owned`; `limit` 0 writes at
  /// flushes only.
  OutputFile(int fd, bool owned, std::size_t limit, Flushes flushes);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Closes the file as close() does, if that has not been done.
  ~OutputFile() override;

  /// Writes out what the buffer holds (unless a write failed) and closes the
  /// descriptor when it is owned. Returns false when a write or the close failed.
  bool close();

  /// The system's reason (an errno value) for the first write or close that
  /// failed; 0 while none has.
  int error() const { return buffer_.error; }

 private:
  struct Buffer : std::streambuf {
    int fd;
    bool owned;
    std::size_t limit;
    Flushes flushes;
    std::string pending;
    bool failed = false;
    bool closed = false;
    int error = 0;  // errno of the first failure

    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;
    int sync() override;
    /// Hands the buffer to the system; false when this or an earlier write failed.
    bool write_out();
  };
  Buffer buffer_;
};

/// The folder the process works in, read and written through the file system.
class WorkingFolder final : public Disk {
 public:
  std::unique_ptr<std::istream> open_for_reading(const std::string& name) override;
  std::unique_ptr<std::ostream> open_for_writing(const std::string& name) override;
  std::unique_ptr<std::ostream> open_for_whole_flushes(const std::string& name) override;
  bool close(std::ostream& file) override;
};

}  // namespace tamsor
