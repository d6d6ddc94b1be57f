// The three forms of tamsor-calc's results: an aligned table for the terminal,
// CSV (RFC 4180) and JSON. Their columns, JSON keys and the column list of
// --help come from one registry (report/result_columns.h), shared with
// tamsor-export; the cells are computed here, from the engine's values.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "report/result_columns.h"

namespace tamsor::calc {

/// Text goes to the stream once this much has gathered: with the longest row
/// or line on top, the largest piece a writer holds or writes.
inline constexpr std::size_t output_piece_bytes = 64 * 1024;

/// The aligned table aligns its rows in groups of at most this many, each
/// group under its own column names; a block or a series of points of up to
/// this many rows is one group, aligned as a whole.
inline constexpr std::size_t table_group_rows = 4096;

/// A writer of results that streams: the reaction once (`begin`), then per
/// block its head (`block_begin`), its rows in pieces of any size (`rows`) and
/// its end (`block_end`); or the measured points in pieces (`points`); then
/// `end`. Nothing a writer keeps grows with the number of rows or points.
/// Every cell may be absent: an empty CSV cell, null in JSON, blank in the
/// table. A value that is no finite number is written as absent, and the
/// row's note (a point's reason) says which one it was.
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
  /// Sends the text gathered once it has reached `output_piece_bytes`.
  void maybe_send();
  std::string text_;

 private:
  std::ostream& out_;
};

enum class OutputKind { table, csv, json };

/// A writer of the kind asked for; `points` for the missing-mass results.
std::unique_ptr<Output> make_output(OutputKind kind, std::ostream& out, bool points);

/// The columns of the rows for a request, in the CSV's order, and of the
/// measured points.
std::vector<result_columns::Id> row_columns(const Request& req);
/// The columns a request adds to every solution, in their order: the
/// magnetic rigidities of the charge states asked for, the times of flight,
/// the Rutherford cross sections.
std::vector<result_columns::Id> requested_columns(const Request& req);
std::vector<result_columns::Id> point_columns();
/// The columns of the measured points of a request: with a target, the beam
/// at the reaction, C at the vertex and dEx/dE_beam before the reason.
std::vector<result_columns::Id> point_columns(const Request& req);

/// The list of the columns for --help: per column its CSV name, its JSON key
/// and what it holds.
std::string columns_help();

}  // namespace tamsor::calc
