// The command tamsor-calc: its options, the lists and ranges they take, and
// the whole run from the arguments to the exit status.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor::calc {

/// The exit statuses: results written, a file or table problem, bad usage.
inline constexpr int exit_ok = 0;
inline constexpr int exit_file = 1;
inline constexpr int exit_usage = 2;

/// A number written in full ("1.9", "-3", "2e3"); nothing for anything else,
/// infinities and NaN included.
std::optional<double> read_number(std::string_view text);

/// The values of list items: numbers separated by commas, and ranges. An angle
/// range is FROM:TO:STEP (TO included when the steps reach it), an energy range
/// FIRST:STEP:COUNT (FIRST + k STEP, k = 0 .. COUNT-1). Returns false with a
/// message naming the item that is wrong.
enum class RangeForm { from_to_step, first_step_count };
bool read_values(const std::vector<std::string>& items, RangeForm form, std::vector<double>& out,
                 std::string& error);

/// The measured points of a spectrum, one per line: lab angle of C (deg) and
/// kinetic energy of C (MeV), separated by a comma, blanks or a semicolon; a
/// first line that is no pair of numbers is a header; empty lines and lines
/// starting with '#' are passed over. Returns false with the line named.
bool read_points(std::istream& in, std::vector<std::pair<double, double>>& points,
                 std::string& error);

/// Runs tamsor-calc with its arguments: results on `out` (or the CSV file
/// named), messages on `err`, measured points read from `in`. Returns the exit
/// status; on a failure nothing is written to `out`.
int run_calc(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace tamsor::calc
