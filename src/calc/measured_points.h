// The measured points of a missing-mass request: read whole and checked
// before anything is computed, kept in a temporary file so that a spectrum of
// millions of points needs no memory of its size, and given back in pieces.
#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "calc/validate.h"

namespace tamsor::calc {

/// A measured point: lab angle of C (deg) and kinetic energy of C (MeV).
using PointPair = std::pair<double, double>;

/// The points, in a temporary file of their doubles.
class PointSpool {
 public:
  PointSpool() = default;
  PointSpool(const PointSpool&) = delete;
  PointSpool& operator=(const PointSpool&) = delete;
  ~PointSpool();
  /// Makes the temporary file; false with the reason.
  bool open(std::string& error);
  bool add(const PointPair& p);
  double size() const { return size_; }
  /// Back to the first point, for reading.
  bool rewind();
  /// The next points into `into`; how many (0 at the end or on an error).
  std::size_t next(std::span<PointPair> into);
  /// Whether every write and read of the file succeeded.
  bool good() const { return file_ != nullptr && !std::ferror(file_); }

 private:
  std::FILE* file_ = nullptr;
  double size_ = 0;
};

/// Reads the measured points of `in`, one per line: lab angle of C (deg) and
/// kinetic energy of C (MeV), separated by a comma, blanks or a semicolon; a
/// first line that is no pair of numbers is a header; empty lines and lines
/// starting with '#' are passed over. A read error is an error, never the end
/// of the input. Refuses a line that is no point, a point out of range, more
/// than `limit` points (status 2), no point at all; every refusal but the
/// size has status 1.
std::optional<Refusal> read_points(std::istream& in, double limit, PointSpool& spool);

}  // namespace tamsor::calc
