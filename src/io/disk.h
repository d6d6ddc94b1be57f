// The working folder behind one interface: the data files the program reads
// (the mass table, particle files, the element list and the disclaimer) and the
// files it writes (particle files, the results file and the response log). The
// run uses the folder it was started in; tests and fuzz targets give the
// console a folder held in memory, which can also fail on purpose.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace tamsor {

class Disk {
 public:
  virtual ~Disk() = default;

  /// Opens the file `name` for reading from its start. Returns nullptr when
  /// `name` names no file that can be read: none there, a directory, a file
  /// without read permission, or a name holding a NUL byte (which would name
  /// another file, cut at the NUL).
  virtual std::unique_ptr<std::istream> open_for_reading(const std::string& name) = 0;

  /// Creates the file `name` for writing, or empties it when it is there.
  /// Returns nullptr when that cannot be done (a directory in its place, no
  /// write permission, a NUL byte in the name); nothing is changed then.
  virtual std::unique_ptr<std::ostream> open_for_writing(const std::string& name) = 0;

  /// Writes out what `file` still holds and closes it when it is a file opened
  /// here for writing; any other stream is only flushed. Returns false when a
  /// write to it or the close failed.
  virtual bool close(std::ostream& file) = 0;
};

/// The folder the process works in, read and written through the file system.
class WorkingFolder final : public Disk {
 public:
  std::unique_ptr<std::istream> open_for_reading(const std::string& name) override;
  std::unique_ptr<std::ostream> open_for_writing(const std::string& name) override;
  bool close(std::ostream& file) override;
};

}  // namespace tamsor
