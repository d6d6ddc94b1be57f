// The writers of the channel scan: an aligned table for the terminal, CSV
// with a line per channel, energy, level, angle and solution, and JSON with
// the channels, those left out and the lines. Names, keys and units come from
// the column registry (report/result_columns.h).
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "calc/channel_scan.h"
#include "calc/output.h"
#include "calc/output_format.h"
#include "report/result_columns.h"
#include "text/csv_field.h"

namespace tamsor::calc {

namespace {

using result_columns::Id;
using result_columns::column;

// One cell as text: empty for a value that is absent or no finite number.
std::string number(double x) { return std::isfinite(x) ? shortest(x) : std::string(); }
// An optional that holds nothing gives the same empty cell as a NaN or an infinity, so the code
// that fills cells need not tell the two apart.
std::string number(const std::optional<double>& x) { return x ? number(*x) : std::string(); }

// The text of the scan, sent on in pieces.
class Sink {
 public:
  // The sink keeps a reference to the stream, so the stream has to outlive it.
  explicit Sink(std::ostream& out) : out_(out) {}
  // What is still buffered goes out here, which is why the writers end without sending their last
  // piece themselves.
  ~Sink() { send(); }
  std::string& text() { return text_; }
  // Called between finished records. A piece can run past output_piece_bytes by the last record
  // added, as the size is looked at only afterwards.
  void maybe_send() {
    if (text_.size() >= output_piece_bytes) send();
  }
  // The outcome of the write stays in the state of the stream, where the caller of write_scan can
  // read it. The string is emptied, not replaced, so a reference taken from text() stays good.
  void send() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// The cell of column `id` of one line.
std::string line_cell(const ScanResult& r, const ScanLine& l, Id id) {
  // Both indexes are used unchecked: l.channel must lie within the channels, and the channel's
  // candidate within the notations. A line with nothing set but its channel is enough for the
  // columns that read just `ch` and `n`, and two of the writers rely on that.
  const ScanChannel& ch = r.scan.channels[l.channel];
  const ReactionNotation& n = r.candidates.notations[ch.candidate];
  const bool solved = l.reached;
  switch (id) {
    case Id::reaction: return n.text;
    case Id::ejectile: return n.particles[slot_c].name;
    case Id::residual: return n.particles[slot_d].name;
    case Id::q_ground: return number(ch.ground.q);
    // A threshold is shown only for a negative Q: with Q = -2.5 the cell holds it, with Q = 0 or
    // 1.2 the cell is empty.
    case Id::threshold_ground: return ch.ground.q < 0 ? number(ch.threshold) : "";
    case Id::barrier_entrance_cm: return number(ch.entrance.cm_mev);
    case Id::barrier_entrance_lab: return number(ch.entrance.lab_mev);
    case Id::barrier_exit_cm: return number(ch.exit.cm_mev);
    case Id::energy: return number(l.energy);
    case Id::level_d: return number(l.level);
    case Id::q_value: return number(l.q);
    // The same rule as for the ground states, but on the Q-value of this line, so a channel can
    // have an empty ground-state threshold and a filled one here.
    case Id::threshold: return l.q < 0 ? number(l.threshold) : "";
    case Id::channel_open: return l.open ? "open" : "closed";
    // Without a solution the angle asked for is shown, so the row still says where C was looked
    // for; a line with no angle leaves the cell empty.
    case Id::lab_angle_c: return solved ? number(l.v.lab_angle_c) : number(l.angle);
    case Id::branch_c: return solved ? std::string(branch_name(l.branch)) : "";
    case Id::cm_angle_c: return solved ? number(l.v.cm_angle_c) : "";
    case Id::kinetic_c: return solved ? number(l.v.t_c) : "";
    case Id::note: return scan_line_note(l);
    // Ids such as channel and reason have no cell here; the JSON writer puts those values in
    // itself.
    default: return "";
  }
}

// The order here is the order of the CSV fields and of the help text. An id added to this list
// also needs its case in line_cell, or its cells stay empty.
const std::vector<Id>& csv_columns() {
  static const std::vector<Id> c = {
      Id::reaction,    Id::ejectile,  Id::residual,     Id::q_ground,    Id::threshold_ground,
      Id::barrier_entrance_cm, Id::barrier_entrance_lab, Id::barrier_exit_cm, Id::energy,
      Id::level_d,     Id::q_value,   Id::threshold,    Id::channel_open, Id::lab_angle_c,
      Id::branch_c,    Id::cm_angle_c, Id::kinetic_c,   Id::note};
  return c;
}

// ---------------------------------------------------------------- table

// Rows of cells under the columns' heads and units: text to the left,
// numbers to the right, two blanks between, no blanks at the ends.
void aligned(std::string& out, const std::vector<Id>& cols, const std::vector<std::vector<std::string>>& rows) {
  // Widths are counted in bytes over head, unit and cells. Every row must have a cell for each
  // column, as row[i] is not checked.
  std::vector<std::size_t> width(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    width[i] = std::max(column(cols[i]).head.size(), column(cols[i]).unit.size());
    for (const auto& row : rows) width[i] = std::max(width[i], row[i].size());
  }
  // Heads, units and rows go through this one function, so the same padding applies to the three
  // and the columns cannot drift apart.
  auto put = [&](auto cell_at) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (i > 0) out += "  ";
      const std::string_view s = cell_at(i);
      if (column(cols[i]).kind == result_columns::Kind::text) {
        out += s;
        out.append(width[i] - s.size(), ' ');
      } else {
        out.append(width[i] - s.size(), ' ');
        out += s;
      }
    }
    // Padding after a text column, or an empty last cell, leaves blanks at the end. The search
    // looks through the whole of `out`, so on a line of blanks alone it finds the newline of the
    // line before: with start = 40 it gives 39, and the cut goes back to 40, not into earlier
    // text.
    const std::size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < start ? start : last + 1);
    out += '\n';
  };
  put([&](std::size_t i) { return column(cols[i]).head; });
  put([&](std::size_t i) { return column(cols[i]).unit; });
  for (const auto& row : rows) put([&](std::size_t i) { return std::string_view(row[i]); });
}

// The phrases are made to follow a count, as in "12 with no nucleus for D". The last return also
// serves a value that matches no case.
const char* why_text(LeftOutWhy w) {
  switch (w) {
    case LeftOutWhy::no_nucleus: return "with no nucleus for D";
    case LeftOutWhy::not_in_table: return "with C or D not in the table";
    case LeftOutWhy::estimate: return "with the mass of C or D only estimated";
    case LeftOutWhy::other: break;
  }
  return "refused by the mass look-up";
}

void write_table(const ScanResult& r, Sink& sink) {
  std::string& t = sink.text();
  const ScanEntrance& e = r.entrance;
  t += e.text + "  (masses: " + r.mass_source + ")\n";
  t += "  A " + e.a.name + ", B " + e.b.name + ": compound nucleus " + nuclide_name(e.compound) + " (" +
       (r.atomic ? "atomic" : "nuclear") + " masses, " + shortest(r.mev_per_u) + " MeV/u)\n";
  // The entrance barrier is kept with the channels, and the copy in the first one is printed;
  // without channels there is none to read and the line is dropped.
  if (!r.scan.channels.empty()) {
    const CoulombBarrier& b = r.scan.channels.front().entrance;
    t += "  entrance Coulomb barrier " + number(b.cm_mev) + " MeV in the c.m. system (" + number(b.lab_mev) +
         " MeV incident), R = " + number(b.radius_fm) + " fm\n";
  }
  t += "  " + std::to_string(r.scan.channels.size()) + (r.scan.channels.size() == 1 ? " channel" : " channels");
  if (r.all_ejectiles) {
    t += ", C from g and every nuclide of the table lighter than " + nuclide_name(e.compound);
  } else {
    t += ", C from";
    for (const std::string& n : r.candidates.ejectiles) t += " " + n;
  }
  const auto& out = r.candidates.left_out;
  if (out.empty()) {
    t += "; none left out\n";
  } else if (r.all_ejectiles) {
    // Hundreds of them: how many for each reason, each in the JSON.
    t += "; " + std::to_string(out.size()) + " left out:";
    // The order here is the order printed, and a reason missing from this array would count in the
    // total but not in the breakdown. With 250 not in the table and 50 estimated, the text gives
    // 300 left out, then 250 and 50 with their phrases; reasons with a count of 0 are skipped.
    const LeftOutWhy kinds[] = {LeftOutWhy::not_in_table, LeftOutWhy::estimate, LeftOutWhy::no_nucleus,
                                LeftOutWhy::other};
    bool first = true;
    for (LeftOutWhy k : kinds) {
      const auto n = std::count_if(out.begin(), out.end(), [k](const LeftOut& l) { return l.why == k; });
      if (n == 0) continue;
      t += std::string(first ? " " : ", ") + std::to_string(n) + " " + why_text(k);
      first = false;
    }
    t += " (--json lists each with its reason)\n";
  } else {
    t += "; " + std::to_string(out.size()) + " left out:\n";
    for (const LeftOut& l : out) t += "    " + l.reaction + ": " + l.reason + "\n";
  }
  // This may empty the string `t` refers to, so no offset into it may be kept across the call.
  sink.maybe_send();

  // The channels, by Q.
  t += "\nchannels, by the Q-value of the ground states:\n";
  {
    const std::vector<Id> cols = {Id::reaction, Id::q_ground, Id::threshold_ground, Id::barrier_exit_cm};
    std::vector<std::vector<std::string>> rows;
    for (const ScanChannel& c : r.scan.channels) {
      ScanLine probe;
      // The index comes from the address of `c` within the vector, so the loop has to run by
      // reference; a copy would give a meaningless difference.
      probe.channel = static_cast<std::size_t>(&c - r.scan.channels.data());
      std::vector<std::string> row;
      for (Id id : cols) row.push_back(line_cell(r, probe, id));
      rows.push_back(std::move(row));
    }
    aligned(t, cols, rows);
  }
  sink.maybe_send();

  // The lines, per energy and angle.
  std::vector<Id> cols = {Id::reaction, Id::level_d, Id::q_value, Id::threshold, Id::channel_open};
  // The columns that need a solution for C come in only when angles were asked for. The note is
  // pushed after them and so stays the last column either way.
  if (!r.ask.angles.empty())
    for (Id id : {Id::branch_c, Id::cm_angle_c, Id::kinetic_c}) cols.push_back(id);
  cols.push_back(Id::note);
  const std::vector<ScanLine>& lines = r.scan.lines;
  // One block is a run of neighbouring lines with exactly equal energy and angle, so the lines
  // must come already grouped. Lines at (5, 30), (5, 30) and (5, 60) give a block from 0 to 2,
  // then one from 2 to 3; a group split in the list would print under two heads.
  for (std::size_t from = 0; from < lines.size();) {
    std::size_t to = from;
    while (to < lines.size() && lines[to].energy == lines[from].energy && lines[to].angle == lines[from].angle) ++to;
    t += "\nat " + number(lines[from].energy) + " MeV";
    if (lines[from].angle) t += ", lab angle of C " + number(lines[from].angle) + " deg";
    t += r.ask.order == ScanOrder::energy_c ? ", by the energy of C:\n" : ", by Q:\n";
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = from; i < to; ++i) {
      std::vector<std::string> row;
      for (Id id : cols) row.push_back(line_cell(r, lines[i], id));
      rows.push_back(std::move(row));
    }
    aligned(t, cols, rows);
    sink.maybe_send();
    from = to;
  }
}

// ---------------------------------------------------------------- CSV

void write_csv(const ScanResult& r, Sink& sink) {
  std::string& t = sink.text();
  const std::vector<Id>& cols = csv_columns();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (i > 0) t += ',';
    append_csv_field(t, column(cols[i]).csv);
  }
  // The line end is CR LF, as RFC 4180 has it for CSV. The header is written even when the scan
  // has no lines.
  t += "\r\n";
  for (const ScanLine& l : r.scan.lines) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (i > 0) t += ',';
      append_csv_field(t, line_cell(r, l, cols[i]));
    }
    t += "\r\n";
    sink.maybe_send();
  }
}

// ---------------------------------------------------------------- JSON

void json_value(std::string& t, const std::string& cell, result_columns::Kind kind) {
  // JSON has no NaN or infinity, and number() makes those and absent values empty, so an empty
  // number becomes null. Other numbers go in unquoted; an empty text stays an empty string.
  if (cell.empty() && kind == result_columns::Kind::number) t += "null";
  else if (kind == result_columns::Kind::number) t += cell;
  else append_json_string(t, cell);
}

// The key is written without escaping, so the JSON names in the registry must hold no quote or
// backslash.
void json_key(std::string& t, Id id) {
  t += '"';
  t += column(id).json;
  t += "\": ";
}

// The values must be finite: number() turns others into nothing, which would leave a gap between
// the commas.
void json_list(std::string& t, const std::vector<double>& xs) {
  t += '[';
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i) t += ", ";
    t += number(xs[i]);
  }
  t += ']';
}

void write_json(const ScanResult& r, Sink& sink) {
  std::string& t = sink.text();
  const ScanEntrance& e = r.entrance;
  t += "{\n  \"scan\": ";
  append_json_string(t, e.text);
  t += ",\n  \"mass_source\": ";
  append_json_string(t, r.mass_source);
  t += ",\n  \"atomic_masses\": ";
  t += r.atomic ? "true" : "false";
  t += ",\n  \"mev_per_u\": " + number(r.mev_per_u);
  // Writes one member without a separator; the commas between the three calls are the caller's.
  auto particle = [&](const char* key, const std::string& name, const Nuclide& n) {
    t += std::string("\"") + key + "\": {\"name\": ";
    append_json_string(t, name);
    t += ", \"Z\": " + std::to_string(n.z) + ", \"A\": " + std::to_string(n.a) + "}";
  };
  t += ",\n  ";
  particle("projectile", e.a.name, e.a.nuclide);
  t += ", ";
  particle("target", e.b.name, e.b.nuclide);
  t += ", ";
  particle("compound", nuclide_name(e.compound), e.compound);
  if (!r.scan.channels.empty()) {
    const CoulombBarrier& b = r.scan.channels.front().entrance;
    t += ",\n  \"coulomb_barrier\": {\"radius_fm\": " + number(b.radius_fm) + ", \"cm_mev\": " + number(b.cm_mev) +
         ", \"lab_mev\": " + number(b.lab_mev) + "}";
  }
  t += ",\n  \"energies\": ";
  json_list(t, r.ask.energies);
  t += ", \"levels_d\": ";
  json_list(t, r.ask.levels);
  t += ", \"lab_angles\": ";
  json_list(t, r.ask.angles);
  t += ", \"sort\": ";
  t += r.ask.order == ScanOrder::energy_c ? "\"energy\"" : "\"q\"";

  t += ",\n  \"channels\": [";
  for (std::size_t k = 0; k < r.scan.channels.size(); ++k) {
    ScanLine probe;
    probe.channel = k;
    t += k ? ",\n    {" : "\n    {";
    // This number is the index that each entry of "lines" repeats as its channel, so a reader can
    // join the two lists.
    json_key(t, Id::channel);
    t += std::to_string(k);
    for (Id id : {Id::reaction, Id::ejectile, Id::residual, Id::q_ground, Id::threshold_ground,
                  Id::barrier_exit_cm}) {
      t += ", ";
      json_key(t, id);
      json_value(t, line_cell(r, probe, id), column(id).kind);
    }
    // Open or closed at each energy: the ground states' threshold.
    const ScanChannel& c = r.scan.channels[k];
    t += ", \"open\": [";
    for (std::size_t i = 0; i < r.ask.energies.size(); ++i) {
      if (i) t += ", ";
      // An energy equal to the threshold counts as open: with a threshold of 3.2, 3.0 gives false
      // and 3.2 gives true. The entries stand in the order of "energies".
      t += r.ask.energies[i] < c.threshold ? "false" : "true";
    }
    t += "]}";
    sink.maybe_send();
  }
  // The bracket moves to its own line only if an entry was written, so an empty list reads [].
  t += r.scan.channels.empty() ? "]" : "\n  ]";

  t += ",\n  \"left_out\": [";
  for (std::size_t k = 0; k < r.candidates.left_out.size(); ++k) {
    const LeftOut& l = r.candidates.left_out[k];
    t += k ? ",\n    {" : "\n    {";
    json_key(t, Id::reaction);
    append_json_string(t, l.reaction);
    t += ", ";
    json_key(t, Id::reason);
    append_json_string(t, l.reason);
    t += "}";
    sink.maybe_send();
  }
  t += r.candidates.left_out.empty() ? "]" : "\n  ]";

  t += ",\n  \"lines\": [";
  // The reaction, the open flag and the note are left out of this list because they are written
  // apart: the flag, for one, as true or false, not as the words line_cell gives.
  const std::vector<Id> cols = {Id::energy, Id::level_d, Id::q_value, Id::threshold, Id::lab_angle_c,
                                Id::branch_c, Id::cm_angle_c, Id::kinetic_c};
  for (std::size_t k = 0; k < r.scan.lines.size(); ++k) {
    const ScanLine& l = r.scan.lines[k];
    t += k ? ",\n    {" : "\n    {";
    json_key(t, Id::channel);
    t += std::to_string(l.channel);
    t += ", ";
    json_key(t, Id::reaction);
    append_json_string(t, line_cell(r, l, Id::reaction));
    t += ", ";
    json_key(t, Id::channel_open);
    t += l.open ? "true" : "false";
    for (Id id : cols) {
      // An empty threshold keeps its key and becomes null, which tells that Q is not negative;
      // other empty cells lose their key altogether.
      const std::string cell = line_cell(r, l, id);
      if (cell.empty() && id != Id::threshold) continue;  // no angle, or no solution
      t += ", ";
      json_key(t, id);
      json_value(t, cell, column(id).kind);
    }
    const std::string note = scan_line_note(l);
    if (!note.empty()) {
      t += ", ";
      json_key(t, Id::note);
      append_json_string(t, note);
    }
    t += "}";
    sink.maybe_send();
  }
  t += r.scan.lines.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

}  // namespace

// The last piece leaves when the sink goes out of scope, so the text on `out` is complete only
// once this returns.
void write_scan(const ScanResult& r, ScanFormat format, std::ostream& out) {
  Sink sink(out);
  switch (format) {
    case ScanFormat::table: write_table(r, sink); break;
    case ScanFormat::csv: write_csv(r, sink); break;
    case ScanFormat::json: write_json(r, sink); break;
  }
}

// Built from the list the CSV writer uses, so the help follows its columns and order; a key found
// only in the JSON, such as the reason, is not listed.
std::string scan_columns_help() {
  std::string s = "Columns of --scan (CSV header, [JSON key]):\n";
  for (Id id : csv_columns()) {
    const result_columns::Column& c = column(id);
    s += "  ";
    s += c.csv;
    s += "  [";
    s += c.json;
    s += "]\n      ";
    s += c.help;
    s += '\n';
  }
  return s;
}

}  // namespace tamsor::calc
