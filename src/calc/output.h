// The three forms of tamsor-calc's results: an aligned table for the terminal,
// CSV (RFC 4180, the columns of tamsor-export first) and JSON.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation.h"

namespace tamsor::calc {

/// A writer of results: the reaction once, then block after block (or point
/// after point), then the end. Text goes to the stream in pieces of about a
/// megabyte; `good()` tells whether every write succeeded.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  virtual ~Output() = default;
  virtual void begin(const ReactionData& data, const Request& req) = 0;
  /// A block: its head, its rows in pieces (the rows of `b` itself are not
  /// read), its end.
  virtual void block_begin(const Block& b) = 0;
  virtual void rows(const Block& b, std::span<const ResultRow> rows) = 0;
  virtual void block_end(const Block& b) = 0;
  /// Measured points, in pieces.
  virtual void points(std::span<const MeasuredPoint> points) = 0;
  /// Writes what is left; false when a write failed.
  bool end();

 protected:
  virtual void finish() {}
  /// Sends the text gathered when it has grown past a megabyte.
  void maybe_send();
  std::string text_;

 private:
  std::ostream& out_;
};

enum class OutputKind { table, csv, json };

/// A writer of the kind asked for; `points` for the missing-mass results.
std::unique_ptr<Output> make_output(OutputKind kind, std::ostream& out, bool points);

/// The CSV column names of the rows for a request (the first seventeen are
/// those of tamsor-export), and of the measured points.
std::vector<std::string> row_columns(const Request& req);
std::vector<std::string> point_columns();

}  // namespace tamsor::calc
