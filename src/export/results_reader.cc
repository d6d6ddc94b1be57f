#include "export/results_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <type_traits>

#include "report/results_layout.h"

namespace tamsor::xport {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_lower(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

// Position of the sign of an exponent written without its letter, or npos.
std::size_t letterless_exponent(std::string_view t) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == 'E' || t[i] == 'e') return std::string_view::npos;
    if (t[i] == '+' || t[i] == '-') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string Field::export_text() const {
  if (kind == Kind::asterisks) return {};
  if (kind == Kind::number) {
    std::size_t at = letterless_exponent(printed);
    if (at != std::string_view::npos) return printed.substr(0, at) + "E" + printed.substr(at);
  }
  return printed;
}

std::optional<Field> read_field(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.find_first_not_of('*') == std::string_view::npos) {
    Field f;
    f.kind = Field::Kind::asterisks;
    f.value = std::numeric_limits<double>::quiet_NaN();
    return f;
  }
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  std::string_view t = s.substr(b);
  if (t.find(' ') != std::string_view::npos) return std::nullopt;

  Field f;
  f.printed = std::string(t);

  // NaN and the infinities, as the program spells them.
  {
    std::string_view u = t;
    bool negative = false;
    if (u[0] == '+' || u[0] == '-') {
      negative = u[0] == '-';
      u.remove_prefix(1);
    }
    if (equals_lower(u, "nan")) {
      f.kind = Field::Kind::non_finite;
      f.value = std::numeric_limits<double>::quiet_NaN();
      return f;
    }
    if (equals_lower(u, "inf") || equals_lower(u, "infinity")) {
      f.kind = Field::Kind::non_finite;
      f.value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
      return f;
    }
  }

  // Fixed form [-]ddd.ddd (the zero before the point may be missing), then an
  // optional exponent: E, sign and one to three digits, or a sign and exactly
  // three digits without the letter.
  std::size_t i = 0, n = t.size();
  if (t[i] == '+' || t[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && is_digit(t[i])) ++i, ++digits;
  if (i == n || t[i] != '.') return std::nullopt;
  ++i;
  while (i < n && is_digit(t[i])) ++i, ++digits;
  if (digits == 0) return std::nullopt;
  if (i < n) {
    std::size_t exponent_digits = 0;
    if (t[i] == 'E' || t[i] == 'e') {
      ++i;
      if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
      while (i < n && is_digit(t[i])) ++i, ++exponent_digits;
      if (i != n || exponent_digits < 1 || exponent_digits > 3) return std::nullopt;
    } else if (t[i] == '+' || t[i] == '-') {
      ++i;
      while (i < n && is_digit(t[i])) ++i, ++exponent_digits;
      if (i != n || exponent_digits != 3) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  std::string normal = f.export_text();
  f.value = std::strtod(normal.c_str(), nullptr);
  // No double the program prints overflows (1.0E+999 is no value it can hold).
  if (!std::isfinite(f.value)) return std::nullopt;
  return f;
}

namespace {

namespace layout = tamsor::results_layout;

// The longest record the program writes: the four header records, the records
// of a block head and the result row with every field.
constexpr std::size_t longest_record() {
  std::size_t n = 0;
  for (std::string_view h : layout::file_header) n = std::max(n, h.size());
  for (const layout::HeadRecord* rec : layout::block_head)
    n = std::max(n, static_cast<std::size_t>(rec->full_length()));
  return std::max(n, static_cast<std::size_t>(layout::row.full_length()));
}
// The longest line taken, its LF aside: the longest record and a CR.
constexpr std::size_t longest_line = longest_record() + 1;

// The lines of the file, with one line of look-ahead. No line is read beyond
// the longest record and its CR: a longer line is no record of the program,
// and a device or a damaged file without line ends is not read on without end.
class Lines {
 public:
  explicit Lines(std::istream& in) : in_(in) {}

  // Next line without its line end and trailing blanks; false at the end, and
  // from a line that is too long on (too_long() tells which).
  bool peek(std::string_view& line) {
    if (!have_) {
      if (too_long_) return false;
      // Room for the longest line, one character more, which tells a line
      // that is too long, and the terminating NUL.
      char text[longest_line + 2];
      in_.getline(text, sizeof text);
      // The LF is counted when it was taken; a last line may have none.
      const bool ended = !in_.fail() && !in_.eof();
      const auto got = static_cast<std::size_t>(in_.gcount()) - (ended ? 1 : 0);
      if (got > longest_line) {
        too_long_ = true;
        return false;
      }
      if (got == 0 && !ended) return false;  // the end of the file
      unterminated_ = !ended;  // a last line without its line end
      buf_.assign(text, got);
      if (!buf_.empty() && buf_.back() == '\r') buf_.pop_back();
      std::size_t e = buf_.find_last_not_of(' ');
      buf_.resize(e == std::string::npos ? 0 : e + 1);
      have_ = true;
    }
    line = buf_;
    return true;
  }
  void take() {
    have_ = false;
    ++number_;
  }
  int number() const { return number_; }  // of the last line taken
  int next_number() const { return number_ + 1; }
  // The last line read had no line end: the program ends every line, so the
  // file was cut.
  bool unterminated() const { return unterminated_; }
  // The next line is longer than any record; nothing after it is read.
  bool too_long() const { return too_long_; }

 private:
  std::istream& in_;
  std::string buf_;
  bool have_ = false;
  bool unterminated_ = false;
  bool too_long_ = false;
  int number_ = 0;
};

// Where the reader keeps what a field of the head holds.
Field& field_of(Block& b, layout::Head h) {
  using H = layout::Head;
  switch (h) {
    case H::mev_per_u: return b.mev_per_u;
    case H::rest_energy_a: return b.rest_energy[0];
    case H::mass_u_a: return b.mass_u[0];
    case H::q_value: return b.q_value;
    case H::rest_energy_b: return b.rest_energy[1];
    case H::mass_u_b: return b.mass_u[1];
    case H::rest_energy_c: return b.rest_energy[2];
    case H::mass_u_c: return b.mass_u[2];
    case H::rest_energy_d: return b.rest_energy[3];
    case H::mass_u_d: return b.mass_u[3];
    case H::level_energy: return b.level_energy ? *b.level_energy : b.level_energy.emplace();
    case H::lab_energy: return b.lab_energy;
    case H::lab_momentum: return b.lab_momentum;
    case H::cm_energy: return b.cm_energy;
    case H::cm_beta: return b.cm_beta;
    case H::cm_gamma: return b.cm_gamma;
    case H::invariant_s: return b.invariant_s;
    case H::a_cm_energy: return b.a_cm_energy;
    case H::b_cm_energy: return b.b_cm_energy;
    case H::ab_cm_momentum: return b.ab_cm_momentum;
    case H::c_cm_energy: return b.c_cm_energy;
    case H::cd_cm_momentum: return b.cd_cm_momentum;
    case H::c_cm_beta: return b.c_cm_beta;
    case H::c_cm_gamma: return b.c_cm_gamma;
    case H::c_cm_beta_gamma: return b.c_cm_beta_gamma;
    case H::d_cm_energy: return b.d_cm_energy;
    case H::d_cm_beta: return b.d_cm_beta;
    case H::d_cm_gamma: return b.d_cm_gamma;
    case H::d_cm_beta_gamma: return b.d_cm_beta_gamma;
  }
  return b.mev_per_u;
}

// Where the reader keeps what a field of a row holds (the Jacobian of D made
// present when its field is there).
Field& field_of(Row& r, layout::Column c) {
  using C = layout::Column;
  switch (c) {
    case C::cm_angle_c: return r.cm_angle_c;
    case C::lab_angle_c: return r.lab_angle_c;
    case C::kin_energy_c: return r.kin_energy_c;
    case C::jacobian_c: return r.jacobian_c;
    case C::lab_angle_d: return r.lab_angle_d;
    case C::kin_energy_d: return r.kin_energy_d;
    case C::jacobian_d: return r.jacobian_d ? *r.jacobian_d : r.jacobian_d.emplace();
  }
  return r.cm_angle_c;
}

// The fields handed on to the CSV: asterisks in them are reported.
bool handed_on(layout::Head h) {
  using H = layout::Head;
  return h == H::q_value || h == H::level_energy || h == H::lab_energy || h == H::lab_momentum;
}
bool handed_on(layout::Column) { return true; }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string columns(std::size_t from, int width) {
  return "columns " + std::to_string(from + 1) + "-" + std::to_string(from + width);
}

std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

class Reader {
 public:
  Reader(std::istream& in, ResultsFile& out, ReadError& error)
      : lines_(in), out_(out), error_(error) {}

  bool run() {
    for (std::string_view expected : layout::file_header) {
      std::string_view line;
      if (!lines_.peek(line))
        return fail(lines_.next_number(),
                    "not a results file of tamsor: the file ends within the four header "
                    "records (expected " + quoted(expected) + ")");
      if (line != expected)
        return fail(lines_.next_number(), "not a results file of tamsor: expected the header "
                                          "record " + quoted(expected) + ", found " +
                                              quoted(line));
      lines_.take();
    }
    std::string_view line;
    while (lines_.peek(line)) {
      if (!line.empty())
        return fail(lines_.next_number(),
                    "expected the " + std::string(layout::opening.name) + ", found " +
                        quoted(line));
      lines_.take();
      Block block;
      block.number = static_cast<int>(out_.blocks.size()) + 1;
      block.first_line = lines_.number();
      if (!read_block(block)) return false;
      out_.blocks.push_back(std::move(block));
    }
    if (lines_.too_long()) return too_long();
    if (lines_.unterminated())
      return fail(lines_.number(), "the file ends inside a line, without its line end: it was "
                                   "cut, and its last block may be short");
    return true;
  }

 private:
  bool fail(int line, std::string message) {
    if (lines_.too_long()) return too_long();
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  // A line no record is as long as: the reading stops there.
  bool too_long() {
    error_.line = lines_.next_number();
    error_.message = "a line of more than " + std::to_string(longest_line) +
                     " characters, longer than any record of a results file of tamsor: "
                     "not such a file, or a damaged one";
    return false;
  }

  std::string where() const {
    std::string w = "block " + std::to_string(block_number_);
    if (row_number_ > 0) w += ", row " + std::to_string(row_number_);
    else w += ", head";
    return w;
  }

  // Takes the next line, which must be the record `what`.
  bool next(std::string_view what, std::string_view& line) {
    if (!lines_.peek(line))
      return fail(lines_.next_number(), "block " + std::to_string(block_number_) +
                                            " is cut short: the file ends where the " +
                                            std::string(what) + " was expected");
    lines_.take();
    return true;
  }

  // Cuts the fields of `line` by the items of `rec` into `target` (the block or
  // the row); the items written only when D moves when `with_optional`.
  template <class Value, class Target>
  bool match(const layout::RecordLayout<Value>& rec, std::string_view line, Target& target,
             bool with_optional = true) {
    const int n = lines_.number();
    const std::string what(rec.name);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < rec.count; ++i) {
      const layout::Item<Value>& it = rec.items[i];
      if (it.presence != layout::Presence::always && !with_optional) continue;
      const auto width = static_cast<std::size_t>(it.columns());
      switch (it.kind) {
        case layout::ItemKind::text: {
          std::string_view found = line.substr(std::min(pos, line.size()), width);
          if (found != it.text)
            return fail(n, where() + ": the " + what + " should have " + quoted(it.text) +
                               " at column " + std::to_string(pos + 1) + ", found " +
                               quoted(found));
          break;
        }
        case layout::ItemKind::title: {
          if (line.size() < pos + width)
            return fail(n, where() + ": the " + what + " ends within the reaction title (" +
                               columns(pos, it.width) + ")");
          if constexpr (std::is_same_v<Target, Block>) target.title = trim(line.substr(pos, width));
          break;
        }
        case layout::ItemKind::field: {
          const std::string name(it.name);
          if (line.size() < pos + width)
            return fail(n, where() + ": the " + what + " ends at column " +
                               std::to_string(line.size()) + ", before the " + name + " (" +
                               columns(pos, it.width) + ")");
          std::string_view text = line.substr(pos, width);
          std::optional<Field> f = read_field(text);
          if (!f)
            return fail(n, where() + ": " + name + " " + quoted(text) + " (" +
                               columns(pos, it.width) + ") is not a number");
          if (f->kind == Field::Kind::asterisks && handed_on(it.value))
            out_.warnings.push_back(
                {n, where() + ": " + name +
                        " was printed as asterisks (too wide for its field); exported empty"});
          field_of(target, it.value) = std::move(*f);
          break;
        }
      }
      pos += width;
    }
    if (pos < line.size())
      return fail(n, where() + ": unexpected text after the " + what + ", from column " +
                         std::to_string(pos + 1) + ": " + quoted(line.substr(pos)));
    return true;
  }

  // The head record `rec`: a record written only for a level is read where the
  // next line begins with its first text.
  bool head_record(const layout::HeadRecord& rec, Block& b) {
    std::string_view line;
    if (rec.presence == layout::Presence::excited_level) {
      const std::string_view first = rec.items[0].text;
      if (!lines_.peek(line) || line.substr(0, first.size()) != first) return true;
      lines_.take();
      return match(rec, line, b);
    }
    if (!next(rec.name, line)) return false;
    return match(rec, line, b);
  }

  bool read_block(Block& b) {
    block_number_ = b.number;
    row_number_ = 0;
    // The opening empty record has been taken by the caller.
    for (const layout::HeadRecord* rec : layout::block_head)
      if (rec != &layout::opening && !head_record(*rec, b)) return false;

    const layout::RowRecord& row = layout::row;
    const auto full = static_cast<std::size_t>(row.full_length());
    const auto at_rest = static_cast<std::size_t>(row.length_without_optional());
    std::string_view line;
    while (lines_.peek(line) && !line.empty()) {
      lines_.take();
      ++row_number_;
      Row r;
      r.line = lines_.number();
      if (line.size() != at_rest && line.size() != full)
        return fail(r.line, where() + ": a result row has " + std::to_string(at_rest) +
                                " characters (D at rest) or " + std::to_string(full) +
                                ", this one has " + std::to_string(line.size()));
      if (!match(row, line, r, line.size() == full)) return false;
      b.rows.push_back(std::move(r));
    }
    // Every block the program writes has a row.
    if (b.rows.empty() && !lines_.peek(line))
      return fail(lines_.next_number(), "block " + std::to_string(b.number) +
                                            " is cut short: the file ends after its column "
                                            "headings, before its first row");
    b.last_line = lines_.number();
    return true;
  }

  Lines lines_;
  ResultsFile& out_;
  ReadError& error_;
  int block_number_ = 0;
  int row_number_ = 0;
};

}  // namespace

std::size_t max_line_length() { return longest_line; }

bool read_results(std::istream& in, ResultsFile& out, ReadError& error) {
  out = ResultsFile{};
  error = ReadError{};
  Reader reader(in, out, error);
  return reader.run();
}

std::vector<std::string> reactions(const ResultsFile& results) {
  std::vector<std::string> titles;
  for (const Block& b : results.blocks)
    if (std::find(titles.begin(), titles.end(), b.title) == titles.end())
      titles.push_back(b.title);
  return titles;
}

ResultsFile only_reaction(const ResultsFile& results, int n) {
  ResultsFile out;
  std::vector<std::string> titles = reactions(results);
  if (n < 1 || n > static_cast<int>(titles.size())) return out;
  for (const Block& b : results.blocks)
    if (b.title == titles[n - 1]) out.blocks.push_back(b);
  for (const Warning& w : results.warnings) {
    for (const Block& b : out.blocks) {
      if (w.line >= b.first_line && w.line <= b.last_line) {
        out.warnings.push_back(w);
        break;
      }
    }
  }
  return out;
}

}  // namespace tamsor::xport
