// A working folder held in memory, for unit tests and fuzz targets: files are
// strings by name, a name can be taken by a folder, and reading, writing or
// closing a named file can be made to fail as a damaged or full disk would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ios>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <utility>

#include "io/disk.h"

namespace tamsor::test_support {

class MemoryDisk : public Disk {
 public:
  std::map<std::string, std::string> files;  ///< name -> contents
  std::set<std::string> directories;         ///< names taken by a folder: no file opens there

  /// Reading `name` fails with an I/O error after its first `lines` lines.
  void fail_reading(const std::string& name, int lines) { read_failures[name] = lines; }
  /// Reading `name` fails with an I/O error after its first `bytes` bytes,
  /// which may end inside a line.
  void fail_reading_after_bytes(const std::string& name, std::size_t bytes) {
    read_byte_failures[name] = bytes;
  }

  /// The calls a fault can hit, counted over every file of the folder: a read
  /// (a stream asking for more of a file; see read_piece), a write (a stream
  /// handing on text) and a close.
  enum class Call { read, write, close };
  /// The n-th call of that kind (from 1, counted from the folder's start)
  /// fails: a read with an I/O error; a write after keeping the first half of
  /// its bytes (later writes are kept again, as on a device whose space was
  /// freed meanwhile); a close after keeping everything written.
  void fail_call(Call call, int n) { failing_call[static_cast<int>(call)] = n; }
  /// The calls of that kind made so far.
  int calls(Call call) const { return call_count[static_cast<int>(call)]; }
  /// The file the failing call of fail_call hit; empty until it has been made.
  std::string failed_file;
  /// Bytes a read hands out at most: the whole file by default; a small piece
  /// makes reads end inside lines.
  std::size_t read_piece = std::string::npos;
  /// Writing `name` fails once it holds `bytes` bytes (a full disk); what fit is kept.
  void fail_writing(const std::string& name, std::size_t bytes) { write_limits[name] = bytes; }
  /// Closing `name` fails, after everything written to it has been kept.
  void fail_closing(const std::string& name) { close_failures.insert(name); }

  /// The contents of `name`, empty when there is no such file.
  std::string text(const std::string& name) const {
    auto f = files.find(name);
    return f == files.end() ? std::string() : f->second;
  }
  bool has(const std::string& name) const { return files.count(name) != 0; }

  std::unique_ptr<std::istream> open_for_reading(const std::string& name) override {
    if (!usable(name) || !has(name)) return nullptr;
    std::size_t fail_at = std::string::npos;
    if (auto f = read_failures.find(name); f != read_failures.end()) {
      const std::string& content = files[name];
      std::size_t end = 0;
      for (int k = 0; k < f->second && end < content.size(); ++k) {
        std::size_t nl = content.find('\n', end);
        end = nl == std::string::npos ? content.size() : nl + 1;
      }
      fail_at = end;
    }
    if (auto f = read_byte_failures.find(name); f != read_byte_failures.end())
      fail_at = f->second;
    return std::make_unique<Reader>(*this, name, files[name], fail_at);
  }

  std::unique_ptr<std::ostream> open_for_writing(const std::string& name) override {
    if (!usable(name)) return nullptr;
    std::string& content = files[name];
    content.clear();
    auto limit = write_limits.find(name);
    std::size_t bytes = limit == write_limits.end() ? std::string::npos : limit->second;
    return std::make_unique<Writer>(*this, name, content, bytes);
  }

  bool close(std::ostream& file) override {
    file.flush();
    auto* w = dynamic_cast<Writer*>(&file);
    if (!w) return !file.fail();
    bool ok = !file.fail() && close_failures.count(w->name) == 0;
    if (this_call_fails(Call::close, w->name)) ok = false;
    w->close();
    return ok;
  }

 private:
  // Counts a call of that kind on the file `name`; true when it is the one to fail.
  bool this_call_fails(Call call, const std::string& name) {
    const int k = static_cast<int>(call);
    if (++call_count[k] != failing_call[k]) return false;
    failed_file = name;
    return true;
  }

  // Contents handed out a piece per read, up to a point; past it the end of the
  // file, or an exception from the buffer, which the stream turns into its bad
  // state as it does for a failed read of a real file.
  struct ReadBuffer : std::streambuf {
    MemoryDisk& disk;
    std::string name;
    std::string content;
    std::size_t fail_at;  // bytes handed out before the read error; npos for none
    std::size_t given = 0;
    ReadBuffer(MemoryDisk& d, std::string n, std::string c, std::size_t f)
        : disk(d), name(std::move(n)), content(std::move(c)), fail_at(f) {
      setg(content.data(), content.data(), content.data());
    }
    int_type underflow() override {
      if (disk.this_call_fails(Call::read, name)) throw std::ios_base::failure("read error");
      std::size_t end = std::min(content.size(), fail_at);
      if (disk.read_piece != std::string::npos) end = std::min(end, given + disk.read_piece);
      if (given >= end) {
        if (fail_at <= content.size()) throw std::ios_base::failure("read error");
        return traits_type::eof();
      }
      setg(content.data() + given, content.data() + given, content.data() + end);
      given = end;
      return traits_type::to_int_type(*gptr());
    }
  };
  struct Reader : std::istream {
    ReadBuffer buffer;
    Reader(MemoryDisk& d, std::string n, std::string c, std::size_t f)
        : std::istream(nullptr), buffer(d, std::move(n), std::move(c), f) {
      rdbuf(&buffer);
    }
  };

  // Unbuffered: every character lands in the file at once, up to the limit.
  struct WriteBuffer : std::streambuf {
    MemoryDisk& disk;
    std::string name;
    std::string* content;
    std::size_t limit;
    WriteBuffer(MemoryDisk& d, std::string n, std::string& c, std::size_t l)
        : disk(d), name(std::move(n)), content(&c), limit(l) {}
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      if (!content) return 0;
      std::size_t room = limit > content->size() ? limit - content->size() : 0;
      std::size_t k = static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room;
      if (disk.this_call_fails(Call::write, name)) k /= 2;
      content->append(s, k);
      return static_cast<std::streamsize>(k);
    }
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      char ch = traits_type::to_char_type(c);
      return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
  };
  struct Writer : std::ostream {
    std::string name;
    WriteBuffer buffer;
    Writer(MemoryDisk& d, std::string n, std::string& c, std::size_t l)
        : std::ostream(nullptr), name(n), buffer(d, n, c, l) {
      rdbuf(&buffer);
    }
    void close() { buffer.content = nullptr; }  // later writes fail, as on a closed file
  };

  // A name with a NUL byte names no file; a name taken by a folder opens none.
  bool usable(const std::string& name) const {
    return name.find('\0') == std::string::npos && directories.count(name) == 0;
  }

  std::map<std::string, int> read_failures;
  std::map<std::string, std::size_t> read_byte_failures;
  int call_count[3] = {0, 0, 0};
  int failing_call[3] = {0, 0, 0};
  std::map<std::string, std::size_t> write_limits;
  std::set<std::string> close_failures;
};

}  // namespace tamsor::test_support
