// The command tamsor-export: options, checks of the file names, reading the
// results file, and the CSV and plot outputs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tamsor::xport {

/// Exit statuses of the command.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // unreadable or malformed input, output not written
inline constexpr int exit_usage = 2;    // bad usage

struct Options {
  bool help = false;
  bool version = false;
  bool csv_given = false;
  std::string csv;  // "-" for standard output
  bool plot_given = false;
  std::string plot;
  int reaction = 0;  // --reaction N: only reaction N of the results file (from 1); 0 all
  std::string input = "tamsout.txt";
};

/// Parses the arguments after the command name. Returns false with a message
/// on bad usage.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

/// True when the two names denote the same file: the same device and inode
/// when both exist, the same normalised absolute path otherwise.
bool same_file(const std::string& a, const std::string& b);

/// The whole command; returns its exit status. CSV for standard output goes to
/// `out`, messages and warnings to `err`.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string usage_text();
std::string version_text();

}  // namespace tamsor::xport
