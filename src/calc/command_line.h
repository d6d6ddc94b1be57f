// The command tamsor-calc: its options, the lists and ranges they take, and
// the whole run from the arguments to the exit status.
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

namespace tamsor::calc {

/// The exit statuses: results written, a file, table or input problem, bad usage.
inline constexpr int exit_ok = 0;
inline constexpr int exit_file = 1;
inline constexpr int exit_usage = 2;

/// A number written in full ("1.9", "-3", "2e3"); nothing for anything else,
/// infinities and NaN included.
std::optional<double> read_number(std::string_view text);

/// Runs tamsor-calc with its arguments: results on `out` (or the CSV file
/// named), messages on `err`, measured points read from `in`. Returns the exit
/// status. A request that fails is refused before anything is written; only
/// a write that fails during the run leaves part of the results behind on
/// `out`.
int run_calc(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace tamsor::calc
