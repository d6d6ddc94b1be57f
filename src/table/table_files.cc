// Reading and writing the files of tamsor-table, and the working folder of a session.
#include "table/table_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "table/table_layout.h"

namespace fs = std::filesystem;

namespace tamsor::table {

namespace {

// Does the file work of tamsor-table on POSIX calls, so that a failed read, write or rename is
// reported with the system's reason. prepare_folder drives the rest: it reads all its sources into
// memory, has the table converted and checked, installs the files through write_whole and last
// moves earlier results aside. The functions share no state but errno, which later calls may
// overwrite; a reason must therefore be fetched before any clean-up call.
std::string system_reason() { return std::strerror(errno); }

// write may take fewer bytes than asked or be interrupted by a signal, so the loop advances by
// what was taken and repeats on EINTR. Empty input succeeds without a call.
bool write_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string in_folder(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

}  // namespace

bool read_file(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  // Opening a folder for reading can succeed and fail only at the first read, so folders are
  // refused here with a plainer message.
  if (fs::is_directory(path, ec)) {
    error = "cannot read '" + path + "': it is a folder";
    return false;
  }
  // Read with read(2) itself: a stream copy (s << in.rdbuf()) takes a read
  // error for the end of the file and hands on the part read before it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + system_reason();
    return false;
  }
  // Gathered in a local string and moved to bytes only at the end, which keeps bytes unchanged on
  // every failure.
  std::string got;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // Only 0 means the end of the file; a read shorter than the chunk is normal and the loop goes
    // on.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before close, which may change errno.
      error = "cannot read '" + path + "': " + system_reason();
      ::close(fd);
      return false;
    }
    got.append(chunk, static_cast<std::size_t>(n));
  }
  // Everything has been read: a failing close of a file only read loses nothing.
  ::close(fd);
  bytes = std::move(got);
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // For two existing files the file system decides, so links to one file count as the same.
  // Otherwise the paths are compared after normalising: a missing 'x.dat' and './x.dat' are equal.
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

bool write_whole(const std::string& path, const std::string& bytes, std::string& error) {
  fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file lies beside the target because rename cannot cross file systems. For
  // out/mass12.dat the pattern is out/.mass12.dat.XXXXXX; mkstemp puts the real name into the same
  // string.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot write '" + path + "': " + system_reason();
    return false;
  }
  // The umask can only be read by setting it, so it is set and put back at once. mkstemp makes a
  // file for its owner alone; with a umask of 022 the fchmod below gives 0666 & ~022 = 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // The order matters: the bytes must be on the disk before the rename makes them visible under
  // the target's name.
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  // Saved now, since close and unlink below may overwrite errno.
  std::string reason = ok ? "" : system_reason();
  // close can report a late write error, which must also prevent the rename. An earlier reason is
  // kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = system_reason();
  }
  if (ok && std::rename(pattern.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = system_reason();
  }
  if (!ok) {
    ::unlink(pattern.c_str());
    error = "cannot write '" + path + "': " + reason + " (nothing written)";
  }
  return ok;
}

std::string dated_name(const std::string& stem, const std::string& extension,
                       std::time_t when) {
  std::tm t{};
  ::localtime_r(&when, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &t);
  return stem + stamp + extension;
}

bool keep_earlier_results(const std::string& folder, std::vector<std::string>& notes,
                          std::string& error) {
  static const char* const kept[][2] = {{"tamsout", ".txt"}, {"response", ".log"}};
  for (const auto& k : kept) {
    std::string name = std::string(k[0]) + k[1];
    std::string path = in_folder(folder, name);
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is moved as a link and its own time is
    // used.
    if (::lstat(path.c_str(), &st) != 0) continue;  // no earlier file
    std::string base = dated_name(k[0], "", st.st_mtime), dated = base + k[1];
    std::error_code ec;
    // rename would silently replace an existing file, so a free name is sought first. If
    // tamsout-20261230-071502.txt is taken, tamsout-20261230-071502-2.txt is tried next; the
    // number goes before the extension.
    for (int n = 2; fs::symlink_status(in_folder(folder, dated), ec).type() !=
                    fs::file_type::not_found;
         ++n)
      dated = base + "-" + std::to_string(n) + k[1];
    if (std::rename(path.c_str(), in_folder(folder, dated).c_str()) != 0) {
      error = "cannot keep the earlier " + path + " as " + dated + ": " + system_reason();
      return false;
    }
    notes.push_back("kept the earlier " + name + " as " + in_folder(folder, dated));
  }
  return true;
}

int prepare_folder(const Preparation& p, std::vector<std::string>& notes, std::string& error) {
  std::error_code ec;
  fs::create_directories(p.folder, ec);
  if (ec || !fs::is_directory(p.folder)) {
    error = "cannot make the folder '" + p.folder + "': " + (ec ? ec.message() : "not a folder");
    // The statuses 1 and 0 here are passed on by the command as exit_bad_table and exit_ok and
    // must agree with them.
    return 1;
  }
  std::string source = p.table.empty() ? in_folder(p.data_dir, "mass12.dat") : p.table;
  std::string target = in_folder(p.folder, "mass12.dat");
  // Every file is read before anything is installed: a file that cannot be
  // read leaves the folder as it was.
  std::string bytes, converted;
  if (!read_file(source, bytes, error)) return 1;
  std::string data_files[2];
  static const char* const data_names[2] = {"elements.txt", "disclaimer.txt"};
  for (int k = 0; k < 2; ++k)
    if (!read_file(in_folder(p.data_dir, data_names[k]), data_files[k], error)) return 1;
  Layout layout;
  TableError bad;
  if (!convert_table(bytes, converted, layout, bad)) {
    error = source + ":" + std::to_string(bad.line) + ": " + bad.reason;
    return 1;
  }
  TableSummary summary;
  check_table(converted, summary, bad);
  // When the source already is the folder's mass12.dat there is nothing to write. A 2020 table in
  // that place is refused, because installing the conversion would replace the only file it was
  // read from.
  if (same_file(source, target)) {
    if (layout != Layout::ame2012) {
      error = source + " is the folder's own mass12.dat and in the 2020 layout: convert it "
                       "under another name first (tamsor-table convert FILE -o OUT)";
      return 1;
    }
  } else if (!write_whole(target, converted, error)) {
    return 1;
  }
  std::string what = "mass12.dat: the " + summary.year + " table, " +
                     std::to_string(summary.nuclides) + " nuclides, from " + source;
  if (layout == Layout::ame2020) what += " (converted from the 2020 layout)";
  notes.push_back(what);
  // Each file is written whole or not at all, but not the set: a failure here leaves the table
  // installed.
  for (int k = 0; k < 2; ++k)
    if (!write_whole(in_folder(p.folder, data_names[k]), data_files[k], error)) return 1;
  notes.push_back("elements.txt, disclaimer.txt: from " + p.data_dir);
  // Done last, so a failed installation leaves the earlier results under their usual names.
  if (!keep_earlier_results(p.folder, notes, error)) return 1;
  return 0;
}

}  // namespace tamsor::table
