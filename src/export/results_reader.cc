#include "export/results_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>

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

// The lines of the file, with one line of look-ahead.
class Lines {
 public:
  explicit Lines(std::istream& in) : in_(in) {}

  // Next line without its line end and trailing blanks; false at the end.
  bool peek(std::string_view& line) {
    if (!have_) {
      if (!std::getline(in_, buf_)) return false;
      unterminated_ = in_.eof();  // a last line without its line end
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

 private:
  std::istream& in_;
  std::string buf_;
  bool have_ = false;
  bool unterminated_ = false;
  int number_ = 0;
};

// One item of a fixed-layout record.
struct Item {
  enum class Kind { literal, field, title };
  Kind kind = Kind::literal;
  std::string_view text;      // literal
  int width = 0;              // field, title
  Field* field = nullptr;     // field
  std::string* title = nullptr;
  const char* name = nullptr;  // what the field holds
  bool exported = false;      // a field handed on: asterisks in it are reported

  static Item lit(std::string_view t) {
    Item it;
    it.text = t;
    return it;
  }
  static Item num(int w, Field& f, const char* what, bool exp = false) {
    Item it;
    it.kind = Kind::field;
    it.width = w;
    it.field = &f;
    it.name = what;
    it.exported = exp;
    return it;
  }
  static Item text50(std::string& s) {
    Item it;
    it.kind = Kind::title;
    it.width = 50;
    it.title = &s;
    return it;
  }
};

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
    static constexpr std::string_view header[] = {
        "  Units of output data:", "  Energy (MeV)", "  Angle (degree)",
        "  Mass (MeV and/or amu)"};
    for (std::string_view expected : header) {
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
                    "expected the empty record that opens a result block, found " +
                        quoted(line));
      lines_.take();
      Block block;
      block.number = static_cast<int>(out_.blocks.size()) + 1;
      block.first_line = lines_.number();
      if (!read_block(block)) return false;
      out_.blocks.push_back(std::move(block));
    }
    if (lines_.unterminated())
      return fail(lines_.number(), "the file ends inside a line, without its line end: it was "
                                   "cut, and its last block may be short");
    return true;
  }

 private:
  bool fail(int line, std::string message) {
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  std::string where() const {
    std::string w = "block " + std::to_string(block_number_);
    if (row_number_ > 0) w += ", row " + std::to_string(row_number_);
    else w += ", head";
    return w;
  }

  // Takes the next line, which must be the record `what`.
  bool next(const char* what, std::string_view& line) {
    if (!lines_.peek(line))
      return fail(lines_.next_number(), "block " + std::to_string(block_number_) +
                                            " is cut short: the file ends where the " + what +
                                            " was expected");
    lines_.take();
    return true;
  }

  bool record(const char* what, std::initializer_list<Item> items) {
    std::string_view line;
    if (!next(what, line)) return false;
    return match(what, line, items);
  }

  bool match(const char* what, std::string_view line, std::initializer_list<Item> items) {
    const int n = lines_.number();
    std::size_t pos = 0;
    for (const Item& it : items) {
      switch (it.kind) {
        case Item::Kind::literal: {
          std::string_view found = line.substr(std::min(pos, line.size()), it.text.size());
          if (found != it.text)
            return fail(n, where() + ": the " + what + " should have " +
                               quoted(it.text) + " at column " + std::to_string(pos + 1) +
                               ", found " + quoted(found));
          pos += it.text.size();
          break;
        }
        case Item::Kind::title: {
          if (line.size() < pos + it.width)
            return fail(n, where() + ": the " + what + " ends within the reaction "
                                                       "title (" + columns(pos, it.width) + ")");
          *it.title = trim(line.substr(pos, it.width));
          pos += it.width;
          break;
        }
        case Item::Kind::field: {
          if (line.size() < pos + it.width)
            return fail(n, where() + ": the " + what + " ends at column " +
                               std::to_string(line.size()) + ", before the " + it.name + " (" +
                               columns(pos, it.width) + ")");
          std::string_view text = line.substr(pos, it.width);
          std::optional<Field> f = read_field(text);
          if (!f)
            return fail(n, where() + ": " + it.name + " " + quoted(text) + " (" +
                               columns(pos, it.width) + ") is not a number");
          if (f->kind == Field::Kind::asterisks && it.exported)
            out_.warnings.push_back(
                {n, where() + ": " + it.name +
                        " was printed as asterisks (too wide for its field); exported empty"});
          *it.field = std::move(*f);
          pos += it.width;
          break;
        }
      }
    }
    if (pos < line.size())
      return fail(n, where() + ": unexpected text after the " + what + ", from column " +
                         std::to_string(pos + 1) + ": " + quoted(line.substr(pos)));
    return true;
  }

  bool read_block(Block& b) {
    block_number_ = b.number;
    row_number_ = 0;
    using I = Item;
    if (!record("title record", {I::lit(" "), I::text50(b.title), I::lit("  uses "),
                          I::num(9, b.mev_per_u, "MeV per u"), I::lit(" MeV/amu")}))
      return false;
    if (!record("record of the incident particle", {I::lit(" rest masses  incident"),
                                      I::num(15, b.rest_energy[0], "rest energy of A"),
                                      I::lit("("), I::num(13, b.mass_u[0], "mass of A"),
                                      I::lit(") calculated Q="),
                                      I::num(12, b.q_value, "Q-value", true)}))
      return false;
    static constexpr std::string_view names[3] = {"                target",
                                                  "          (outgoing) C",
                                                  "          (residual) D"};
    static constexpr const char* what[3] = {"record of the target", "record of the outgoing particle",
                                             "record of the residual nucleus"};
    static constexpr const char* energy_names[3] = {"rest energy of B", "rest energy of C",
                                                    "rest energy of D"};
    static constexpr const char* mass_names[3] = {"mass of B", "mass of C", "mass of D"};
    for (int k = 0; k < 3; ++k) {
      if (!record(what[k], {I::lit(names[k]), I::num(15, b.rest_energy[k + 1], energy_names[k]),
                            I::lit("("), I::num(13, b.mass_u[k + 1], mass_names[k]),
                            I::lit(")")}))
        return false;
    }
    static constexpr std::string_view excited = " particle D is in excited state of energy";
    std::string_view line;
    if (lines_.peek(line) && line.substr(0, excited.size()) == excited) {
      lines_.take();
      b.level_energy.emplace();
      if (!match("excited-state record", line,
                 {I::lit(excited), I::num(10, *b.level_energy, "level energy of D", true)}))
        return false;
    }
    if (!record("incident energy record",
                {I::lit(" incident lab energy"),
                 I::num(10, b.lab_energy, "incident lab energy", true),
                 I::lit("    incident lab momentum"),
                 I::num(12, b.lab_momentum, "incident lab momentum", true)}))
      return false;
    if (!record("c.m. heading", {I::lit("                     CENTER-OF-MASS PARAMETERS:")}))
      return false;
    if (!record("c.m. total energy record",
                {I::lit(" total energy"), I::num(11, b.cm_energy, "c.m. total energy"),
                 I::lit(" beta(c.m.)"), I::num(6, b.cm_beta, "beta of the c.m."),
                 I::lit(" gamma(c.m.)"), I::num(7, b.cm_gamma, "gamma of the c.m."),
                 I::lit(" S="), I::num(14, b.invariant_s, "invariant S")}))
      return false;
    if (!record("c.m. record of particle A",
                {I::lit(" part A:tot en"), I::num(11, b.a_cm_energy, "c.m. energy of A"),
                 I::lit(" mom"), I::num(11, b.ab_cm_momentum, "c.m. momentum of A")}))
      return false;
    if (!record("c.m. record of particle B",
                {I::lit(" part B:tot en"), I::num(11, b.b_cm_energy, "c.m. energy of B"),
                 I::lit(" mom"), I::num(11, b.ab_cm_momentum, "c.m. momentum of B")}))
      return false;
    if (!record("c.m. record of particle C",
                {I::lit(" part C:tot en"), I::num(11, b.c_cm_energy, "c.m. energy of C"),
                 I::lit(" mom"), I::num(11, b.cd_cm_momentum, "c.m. momentum of C"),
                 I::lit(" beta"), I::num(8, b.c_cm_beta, "c.m. beta of C"), I::lit(" gam"),
                 I::num(7, b.c_cm_gamma, "c.m. gamma of C"), I::lit(" MQ"),
                 I::num(9, b.c_cm_beta_gamma, "c.m. beta gamma of C")}))
      return false;
    if (!record("c.m. record of particle D",
                {I::lit(" part D:tot en"), I::num(11, b.d_cm_energy, "c.m. energy of D"),
                 I::lit(" mom"), I::num(11, b.cd_cm_momentum, "c.m. momentum of D"),
                 I::lit(" beta"), I::num(8, b.d_cm_beta, "c.m. beta of D"), I::lit(" gam"),
                 I::num(7, b.d_cm_gamma, "c.m. gamma of D"), I::lit(" MQ"),
                 I::num(9, b.d_cm_beta_gamma, "c.m. beta gamma of D")}))
      return false;
    if (!record("empty record before the column headings", {})) return false;
    if (!record("first column heading",
                {I::lit("                   particle C            particle D")}))
      return false;
    if (!record("second column heading",
                {I::lit("     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian")}))
      return false;
    if (!record("third column heading",
                {I::lit("  angle   angle    energy     factor   angle    energy    factor")}))
      return false;

    while (lines_.peek(line) && !line.empty()) {
      lines_.take();
      ++row_number_;
      Row r;
      r.line = lines_.number();
      if (line.size() != 54 && line.size() != 64)
        return fail(r.line, where() + ": a result row has 54 characters (D at rest) or 64, "
                                      "this one has " + std::to_string(line.size()));
      bool with_d = line.size() == 64;
      if (with_d) r.jacobian_d.emplace();
      if (!match("result row", line,
                 {I::lit(" "), I::num(6, r.cm_angle_c, "c.m. angle of C", true), I::lit("  "),
                  I::num(6, r.lab_angle_c, "lab angle of C", true),
                  I::num(10, r.kin_energy_c, "kinetic energy of C", true),
                  I::num(11, r.jacobian_c, "Jacobian of C", true), I::lit("  "),
                  I::num(6, r.lab_angle_d, "lab angle of D", true),
                  I::num(10, r.kin_energy_d, "kinetic energy of D", true),
                  with_d ? I::num(10, *r.jacobian_d, "Jacobian of D", true) : I::lit("")}))
        return false;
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
