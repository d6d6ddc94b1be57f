// The files of tamsor-table: reading a table as bytes, writing a table whole or
// not at all, and preparing the working folder of a session.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace tamsor::table {

/// Reads the whole file `path` into `bytes`. Returns false with a message
/// (naming the file and the system's reason), `bytes` unchanged, when it cannot
/// be opened or a read fails, also after a part of it was read.
bool read_file(const std::string& path, std::string& bytes, std::string& error);

/// True when the two names denote the same file: the same device and inode when
/// both exist, the same normalised absolute path otherwise.
bool same_file(const std::string& a, const std::string& b);

/// Writes `bytes` to `path` whole or not at all: into a temporary file in the
/// same folder, flushed to the disk, then renamed over `path`. The file gets the
/// permissions of a new file (0666 less the umask). Returns false with a message
/// when it cannot, leaving `path` as it was and no temporary file behind.
bool write_whole(const std::string& path, const std::string& bytes, std::string& error);

/// The name under which an earlier session's file is kept: `stem`, the local
/// time `when` as -YYYYMMDD-HHMMSS, and `extension` ("tamsout-20261230-071502.txt").
std::string dated_name(const std::string& stem, const std::string& extension,
                       std::time_t when);

/// Moves tamsout.txt and response.log left in `folder` by an earlier session to
/// their dated names (by each file's modification time; -2, -3, ... added when
/// that name is taken), so that the next session does not replace them. Adds a
/// line per moved file to `notes`. Returns false with a message when a file
/// cannot be moved.
bool keep_earlier_results(const std::string& folder, std::vector<std::string>& notes,
                          std::string& error);

/// What prepare_folder lays into a folder.
struct Preparation {
  std::string folder;    ///< the working folder, made when missing
  std::string data_dir;  ///< holds elements.txt, disclaimer.txt and the shipped tables
  std::string table;     ///< the table to install; empty: the 2012 table of data_dir
};

/// Prepares `p.folder` for a session: installs the table as mass12.dat (checked,
/// and converted when it is in the 2020 layout; a table that already is that
/// folder's mass12.dat is only checked), copies elements.txt and disclaimer.txt
/// from the data folder, and keeps the results of an earlier session under dated
/// names. Every file is read before anything is installed: nothing is
/// installed or moved when the table is refused or a file cannot be read.
/// Returns the exit status
/// (0, 1 for a bad table or a file that cannot be read or written); messages
/// go into `notes` and `error`.
int prepare_folder(const Preparation& p, std::vector<std::string>& notes, std::string& error);

}  // namespace tamsor::table
