// The writers of tamsor-calc's results: text in bounded pieces whatever the
// number of rows, absent and non-finite values, JSON strings in UTF-8.
#include "calc/output.h"
#include "engine/exit_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "calc/output_format.h"

namespace tamsor::calc {
namespace {

// A stream that keeps what it is given and the largest piece it was given at once.
class PieceRecorder : public std::streambuf {
 public:
  std::string text;
  std::size_t largest = 0, pieces = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, static_cast<std::size_t>(n));
    largest = std::max(largest, static_cast<std::size_t>(n));
    ++pieces;
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) xsputn(reinterpret_cast<const char*>(&c), 1);
    return traits_type::not_eof(c);
  }
};

// 7Li(p,n)7Be at 1.9 MeV, inside the forward cone of the neutrons: two rows
// per lab angle.
ReactionData li7pn() {
  ReactionData d;
  d.notation = *read_notation("7Li(p,n)7Be", {}).reaction;
  d.reaction.particles = {Nuclide{1, 1}, Nuclide{3, 7}, Nuclide{0, 1}, Nuclide{4, 7}};
  d.reaction.mass_u = {1.007276467, 7.014357915, 1.008664915, 7.014734826};
  d.mass_source = "a table";
  return d;
}

Request lab_angles(std::vector<double> angles) {
  Request r;
  r.energies = {1.9};
  r.angles = std::move(angles);
  return r;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The fields of one CSV line, quotes taken off.
std::vector<std::string> csv_cells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += line[++i];
    else if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) cells.emplace_back();
    else cells.back() += c;
  }
  return cells;
}

std::string write_block(OutputKind kind, const ReactionData& data, const Request& req, const Block& b,
                        std::span<const ResultRow> rows) {
  std::ostringstream out;
  auto o = make_output(kind, out, false);
  o->begin(data, req);
  o->block_begin(b);
  o->rows(b, rows);
  o->block_end(b);
  EXPECT_TRUE(o->end());
  return out.str();
}

// Half a million rows, handed on a thousand at a time: every form writes them
// all, and never in a piece much larger than its bound, so nothing it holds
// grows with the rows.
TEST(OutputStreaming, ManyRowsGoOutInBoundedPieces) {
  const ReactionData data = li7pn();
  const Request req = lab_angles({10, 20});
  Block b = compute_block(data, req, 0, 0, 1.9);
  compute_rows(data, req, b, req.angles, b.rows);
  b.number = 1;
  ASSERT_EQ(b.rows.size(), 4u);
  std::vector<ResultRow> piece;
  for (int i = 0; i < 250; ++i) piece.insert(piece.end(), b.rows.begin(), b.rows.end());
  const std::size_t pieces = 500, rows = pieces * piece.size();
  const std::size_t longest_line = 4096;  // far above any row of these forms
  for (OutputKind kind : {OutputKind::csv, OutputKind::json, OutputKind::table}) {
    PieceRecorder sink;
    std::ostream out(&sink);
    auto o = make_output(kind, out, false);
    o->begin(data, req);
    o->block_begin(b);
    for (std::size_t i = 0; i < pieces; ++i) o->rows(b, piece);
    o->block_end(b);
    ASSERT_TRUE(o->end());
    EXPECT_LE(sink.largest, output_piece_bytes + longest_line) << static_cast<int>(kind);
    EXPECT_GT(sink.pieces, sink.text.size() / (output_piece_bytes + longest_line));
    switch (kind) {
      case OutputKind::csv: EXPECT_EQ(count(sink.text, "\r\n"), rows + 1); break;
      case OutputKind::json: EXPECT_EQ(count(sink.text, "{\"requested\": "), rows); break;
      case OutputKind::table:
        EXPECT_EQ(count(sink.text, "\nforward "), rows / 2);
        // Every group of rows under its own column names.
        EXPECT_EQ(count(sink.text, "\nbranch C "), (rows + table_group_rows - 1) / table_group_rows);
        break;
    }
  }
}

// Measured points, in the table too, which aligned every point at the end.
TEST(OutputStreaming, ManyMeasuredPointsGoOutInBoundedPieces) {
  const ReactionData data = li7pn();
  const Request req = lab_angles({});
  Masses m = exit_channel(data.reaction, 0, 0).m;
  std::vector<MeasuredPoint> piece;
  for (int i = 0; i < 1000; ++i) piece.push_back({1.9, 0, 10, 0.08, missing_mass_point(m, 1.9, 10, 0.08)});
  for (OutputKind kind : {OutputKind::csv, OutputKind::json, OutputKind::table}) {
    PieceRecorder sink;
    std::ostream out(&sink);
    auto o = make_output(kind, out, true);
    o->begin(data, req);
    for (int i = 0; i < 300; ++i) o->points(piece);
    ASSERT_TRUE(o->end());
    EXPECT_LE(sink.largest, output_piece_bytes + 4096) << static_cast<int>(kind);
    if (kind == OutputKind::table) {
      EXPECT_EQ(count(sink.text, "  reason\n"), (300000 + table_group_rows - 1) / table_group_rows);
    }
  }
}

// A block of up to a group's rows is aligned as a whole: each column as wide
// as its widest cell, so the rows of an ordinary run read as before.
TEST(OutputTable, ColumnsAlignedOverTheBlock) {
  const ReactionData data = li7pn();
  const Request req = lab_angles({0, 30, 60});
  Block b = compute_block(data, req, 0, 0, 1.9);
  compute_rows(data, req, b, req.angles, b.rows);
  b.number = 1;
  const std::string text = write_block(OutputKind::table, data, req, b, b.rows);
  std::vector<std::string> lines;
  std::istringstream in(text.substr(text.find("\nbranch C") + 1));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u + 5u);  // names, units, two rows each for 0 and 30 deg, 60 deg beyond the cone
  const std::size_t end_of_lab_c = lines[0].find("lab angle C") + std::string("lab angle C").size();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_NE(lines[i][end_of_lab_c - 1], ' ') << lines[i];  // numbers end under the name's end
    EXPECT_TRUE(end_of_lab_c == lines[i].size() || lines[i][end_of_lab_c] == ' ') << lines[i];
  }
  EXPECT_NE(lines.back().find("  beyond the cone of C (half angle 44.40"), std::string::npos);
}

// An absent value is an empty CSV cell, null in JSON and blank in the table;
// a value that is no finite number is written the same way, with its reason
// in the note.
TEST(OutputCells, AbsentAndNonFiniteValues) {
  const ReactionData data = li7pn();
  Request req = lab_angles({10});
  req.flight_path = 2.0;
  Block b = compute_block(data, req, 0, 0, 1.9);
  compute_rows(data, req, b, req.angles, b.rows);
  b.number = 1;
  ResultRow r = b.rows.front();
  r.v.j_c = std::numeric_limits<double>::infinity();
  r.v.t_d = std::numeric_limits<double>::quiet_NaN();
  r.tof_d.reset();
  const std::vector<ResultRow> rows = {r};
  const std::string reasons =
      "Jacobian of C (dOmega_lab/dOmega_cm) is infinite; kinetic energy of D (MeV) is not a number";

  const std::string csv = write_block(OutputKind::csv, data, req, b, rows);
  const std::size_t eol = csv.find("\r\n");
  const std::vector<std::string> head = csv_cells(csv.substr(0, eol));
  const std::vector<std::string> cells = csv_cells(csv.substr(eol + 2, csv.find("\r\n", eol + 2) - eol - 2));
  ASSERT_EQ(head.size(), cells.size()) << csv;
  auto cell = [&](const std::string& name) {
    return cells[static_cast<std::size_t>(std::find(head.begin(), head.end(), name) - head.begin())];
  };
  EXPECT_EQ(cell("Jacobian of C (dOmega_lab/dOmega_cm)"), "");
  EXPECT_EQ(cell("kinetic energy of D (MeV)"), "");
  EXPECT_EQ(cell("time of flight of D (ns)"), "");
  EXPECT_NE(cell("time of flight of C (ns)"), "");
  EXPECT_EQ(cell("note"), reasons);

  const std::string json = write_block(OutputKind::json, data, req, b, rows);
  EXPECT_NE(json.find("\"jacobian_c\": null"), std::string::npos);
  EXPECT_NE(json.find("\"kinetic_d\": null"), std::string::npos);
  EXPECT_NE(json.find("\"tof_d\": null"), std::string::npos);
  EXPECT_NE(json.find("\"note\": \"" + reasons + "\""), std::string::npos);

  const std::string table = write_block(OutputKind::table, data, req, b, rows);
  EXPECT_NE(table.find(reasons + "\n"), std::string::npos);
  for (const std::string* text : {&csv, &json, &table}) {
    EXPECT_EQ(text->find("inf "), std::string::npos) << *text;
    EXPECT_EQ(text->find("nan"), std::string::npos) << *text;
  }
}

// A block without angles has one CSV line with the block's values and no angle.
TEST(OutputCells, BlockWithoutAnglesHasItsValuesOnly) {
  const ReactionData data = li7pn();
  const Request req = lab_angles({});
  Block b = compute_block(data, req, 0, 0, 1.9);
  compute_rows(data, req, b, req.angles, b.rows);
  b.number = 1;
  const std::string csv = write_block(OutputKind::csv, data, req, b, b.rows);
  const std::string line = csv.substr(csv.find("\r\n") + 2);
  EXPECT_EQ(line.rfind("1,\"7Li(p,n)7Be\",0,1.9,", 0), 0u) << line;
  // The block's eight values, then the branches, angles, energies and
  // Jacobians of C and D empty, then the level of C.
  const std::vector<std::string> cells = csv_cells(line.substr(0, line.size() - 2));
  ASSERT_EQ(cells.size(), 25u) << line;
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NE(cells[i], "") << i;
  for (std::size_t i = 8; i < 17; ++i) EXPECT_EQ(cells[i], "") << i;
  EXPECT_EQ(cells[17], "0");
}

TEST(JsonString, EscapesAndKeepsItValidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"7Li(p,n)7Be", "\"7Li(p,n)7Be\""},
      {"a \"b\" \\ c\n\t", "\"a \\\"b\\\" \\\\ c\\u000a\\u0009\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // Each byte that begins no well-formed sequence becomes U+FFFD.
      {"\xFF\xFE", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"x\xE2\x82", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},           // cut short at the end
      {"\xE2\x82y", "\"\xEF\xBF\xBD\xEF\xBF\xBDy\""},           // cut short before a letter
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},             // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
      {"\x80", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(json_string(in), want) << in;
}

}  // namespace
}  // namespace tamsor::calc
