/*
 * Takes measured points from a text stream, checks each as it arrives and stores it as two raw
 * doubles in a temporary file that is later read back in pieces. read_points needs a spool whose
 * open succeeded. Writing and reading share one file position, so rewind comes between the last
 * add and the first next.
 */
#include "calc/measured_points.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "calc/command_line.h"
#include "calc/output_format.h"
#include "io/console.h"

namespace tamsor::calc {

// Closing is all the clean-up needed: a file made by std::tmpfile is removed when it is closed.
PointSpool::~PointSpool() {
  if (file_) std::fclose(file_);
}

bool PointSpool::open(std::string& error) {
  // Cleared so that the message cannot quote the error of some earlier call.
  errno = 0;
  file_ = std::tmpfile();
  if (!file_) error = std::string("cannot keep the measured points in a temporary file: ") + std::strerror(errno);
  return file_ != nullptr;
}

bool PointSpool::add(const PointPair& p) {
  const double v[2] = {p.first, p.second};
  if (std::fwrite(v, sizeof v, 1, file_) != 1) return false;
  // Counted after a complete write, so a failed one does not enlarge the size.
  size_ += 1;
  return true;
}

// C requires a flush or a repositioning between writing and reading the same stream.
bool PointSpool::rewind() { return std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0; }

std::size_t PointSpool::next(std::span<PointPair> into) {
  double v[2];
  std::size_t n = 0;
  while (n < into.size() && std::fread(v, sizeof v, 1, file_) == 1) into[n++] = {v[0], v[1]};
  return n;
}

std::optional<Refusal> read_points(std::istream& in, double limit, PointSpool& spool) {
  std::string line;
  bool first = true;
  for (long long n = 1;; ++n) {
    const LineRead got = read_line(in, line);
    if (got == LineRead::end) break;
    if (got == LineRead::read_error)
      return Refusal{exit_file, "cannot read the standard input (at line " + std::to_string(n) +
                                    "): no results, as the points read are not the whole input"};
    // Kept for the refusal, which quotes the line with its separators.
    const std::string as_read = line;
    for (char& c : line)
      if (c == ',' || c == ';' || c == '\t' || c == '"') c = ' ';
    std::istringstream fields(line);
    std::vector<std::string> f;
    // Three words are enough to see that a line is no pair; the rest stays unsplit.
    for (std::string w; f.size() < 3 && fields >> w;) f.push_back(w);
    if (f.empty() || f[0][0] == '#') continue;
    // Blank and comment lines were skipped above, so a header may follow them.
    const bool was_first = first;
    first = false;
    std::optional<double> angle = f.size() == 2 ? read_number(f[0]) : std::nullopt;
    std::optional<double> kinetic = f.size() == 2 ? read_number(f[1]) : std::nullopt;
    if (angle && kinetic) {
      if (std::optional<std::string> p = point_problem(*angle, *kinetic))
        return Refusal{exit_file, "standard input, line " + std::to_string(n) + ": " + *p};
      // Tested before adding: with a limit of 2 the third point is refused.
      if (spool.size() >= limit)
        return Refusal{exit_usage, "standard input has more than " + std::to_string(static_cast<long long>(limit)) +
                                       " measured points, the limit of a request of " + shortest(max_request_rows) +
                                       " rows (levels of C x energies x points)"};
      if (!spool.add({*angle, *kinetic}))
        return Refusal{exit_file, "cannot keep the measured points in a temporary file"};
      continue;
    }
    // A first line without a number in it is a header.
    if (was_first && std::none_of(f.begin(), f.end(), [](const std::string& w) { return read_number(w).has_value(); }))
      continue;
    return Refusal{exit_file, "standard input, line " + std::to_string(n) + ": '" + as_read +
                                  "' is not a lab angle (deg) and a kinetic energy (MeV) of C"};
  }
  if (spool.size() == 0)
    return Refusal{exit_file, "no measured points on standard input (lines of: lab angle of C in deg, kinetic "
                              "energy of C in MeV)"};
  return std::nullopt;
}

}  // namespace tamsor::calc
