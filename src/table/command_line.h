// The command tamsor-table: check a mass table, convert one into the 2012
// layout, prepare the working folder of a session.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tamsor::table {

/// Exit statuses of the command.
inline constexpr int exit_ok = 0;
inline constexpr int exit_bad_table = 1;  // bad table (FILE:LINE: reason), or a file not read or written
inline constexpr int exit_usage = 2;      // bad usage

/// The usage shown by --help.
std::string usage_text();

/// The whole command; `args` are the arguments after the command name and
/// `data_dir` the folder of the installed data files (prepare --data overrides
/// it). Returns its exit status; results go to `out`, messages to `err`.
int run(const std::vector<std::string>& args, const std::string& data_dir, std::ostream& out,
        std::ostream& err);

}  // namespace tamsor::table
