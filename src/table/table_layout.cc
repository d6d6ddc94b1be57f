// Mass tables in the 2012 and 2020 column layouts: the check of what tamsor reads,
// and the re-fitting of the 2020 columns into the 2012 ones.
#include "table/table_layout.h"

#include <algorithm>
#include <string>

#include "text/mass_table_columns.h"
#include "text/text_lines.h"
#include "text/text_record.h"

namespace tamsor::table {

namespace {

namespace columns = mass_table_columns;
using columns::Holds;

constexpr int header_2012 = columns::header_lines;  // data from line 40
constexpr int header_2020 = 36;  // data from line 37
// The end of the last field in refits: 124 + 12 - 1 = 135.
constexpr int columns_2020 = 135;

// The column head and units of the 2012 file (its lines 38 and 39).
constexpr std::string_view column_head_2012 = columns::column_head;
constexpr std::string_view units_2012 = columns::units_line;

// Header lines 35 to 37 of a converted table: where its columns come from.
constexpr std::string_view conversion_note[] = {
    "   Converted by tamsor-table from the 2020 layout into the column layout of mass.mas12:",
    "   format    :  a1,i3,i5,i5,i5,1x,a3,a4,1x,f13.5,f11.5,f11.3,f9.3,1x,a2,f11.3,f9.3,1x,i3,"
    "1x,f12.5,f11.5",
    "                values with more decimals than their column holds are rounded to nearest,"
    " ties away from zero",
};

// The characters of `line` in columns from..from+width-1 (1-based), blanks where
// the line is shorter.
std::string field_of(std::string_view line, int from, int width) {
  // Starting from blanks lets a short line, such as one whose trailing blanks were cut, be read
  // like a full one without going out of range.
  std::string f(width, ' ');
  for (int k = 0; k < width; ++k) {
    std::size_t i = static_cast<std::size_t>(from - 1 + k);
    if (i < line.size()) f[k] = line[i];
  }
  return f;
}

std::string columns_text(int from, int width) {
  return "columns " + std::to_string(from) + "-" + std::to_string(from + width - 1);
}

// The characters of `line` in the 2012 column `c`.
std::string field_of(std::string_view line, const columns::Column& c) {
  return field_of(line, c.from, c.width);
}
std::string columns_text(const columns::Column& c) { return columns_text(c.from, c.width); }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A right-justified integer: leading blanks, an optional minus sign, digits to
// the end of the field.
bool right_justified_integer(std::string_view f, int& value) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool negative = i < f.size() && f[i] == '-';
  if (negative) ++i;
  // Catches a blank field and a lone minus sign; from here on at least one character is left.
  if (i == f.size()) return false;
  long v = 0;
  for (; i < f.size(); ++i) {
    // The limit is tested before the multiplication: v is at most 100000000 here, so the next
    // value is at most 1000000009 and fits an int. A blank after the digits is refused too, which
    // enforces the right justification.
    if (!is_digit(f[i]) || v > 100000000) return false;
    v = v * 10 + (f[i] - '0');
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// The mass-excess field of the 2012 layout as tamsor reads it: a
// number (sign, digits, an optional point and decimals), or an estimate with '#'
// in place of the point. Blanks may lead and trail, not stand inside.
enum class Excess { none, number, estimate };
// Trims the outer blanks, then walks the rest once. '12.5' is a number, '12#5' an estimate, and '1
// 2', '1.2.3' and '-' are neither.
Excess mass_excess_kind(std::string_view f) {
  std::size_t b = f.find_first_not_of(' ');
  if (b == std::string_view::npos) return Excess::none;
  std::size_t e = f.find_last_not_of(' ');
  std::string_view v = f.substr(b, e - b + 1);
  std::size_t i = 0;
  if (v[i] == '-') ++i;
  int digits = 0;
  char separator = 0;
  for (; i < v.size(); ++i) {
    if (is_digit(v[i])) {
      ++digits;
    } else if ((v[i] == '.' || v[i] == columns::estimate_mark) && separator == 0) {
      separator = v[i];
    } else {
      return Excess::none;
    }
  }
  if (digits == 0) return Excess::none;
  // An estimate is settled by its form alone; only a number goes on to be read as a value.
  if (separator == columns::estimate_mark) return Excess::estimate;
  double kev;
  char buf[16];
  // The whole field is passed, not the trimmed text, and the number of decimals comes from the
  // column's own description.
  return read_real_field(column_field(f, 1, static_cast<int>(f.size()), buf),
                         columns::column(Holds::mass_excess).decimals, true, kev)
             ? Excess::number
             : Excess::none;
}

// A line that reads as a nuclide: Z and A in their columns, something in the
// mass-excess columns.
bool looks_like_nuclide(std::string_view line) {
  // Z, A and the start of the mass excess stand in the same columns in both layouts, so one test
  // serves both. The excess need only be non-blank: a malformed one still marks the line as data,
  // and the later checks can then name the exact fault.
  int z, a;
  return right_justified_integer(field_of(line, columns::column(Holds::charge_number)), z) &&
         right_justified_integer(field_of(line, columns::column(Holds::mass_number)), a) &&
         field_of(line, columns::column(Holds::mass_excess)).find_first_not_of(' ') !=
             std::string::npos;
}

// Z and A of the data line `n`, in ascending A and within one A ascending Z
// after the nuclide before it (`last_z`, `last_a`; `first` for the first line).
bool nuclide_in_order(std::string_view line, int n, bool first, int& last_z, int& last_a,
                      TableError& error) {
  int z, a;
  const columns::Column& zc = columns::column(Holds::charge_number);
  const columns::Column& ac = columns::column(Holds::mass_number);
  std::string zf = field_of(line, zc), af = field_of(line, ac);
  // right_justified_integer accepts a minus sign, so negative values are refused separately, here
  // and for A.
  if (!right_justified_integer(zf, z) || z < 0) {
    error = {n, "Z in " + columns_text(zc) + " (" + quoted(zf) + ") is not a right-justified integer"};
    return false;
  }
  if (!right_justified_integer(af, a) || a < 0) {
    error = {n, "A in " + columns_text(ac) + " (" + quoted(af) + ") is not a right-justified integer"};
    return false;
  }
  // Equal Z and A count as out of order, so a duplicate nuclide is refused. After Z=2 A=4, Z=3 A=4
  // is accepted, but Z=1 A=4 or Z=5 A=3 is not.
  if (!first && (a < last_a || (a == last_a && z <= last_z))) {
    error = {n, "Z=" + std::to_string(z) + " A=" + std::to_string(a) + " follows Z=" +
                    std::to_string(last_z) + " A=" + std::to_string(last_a) +
                    ": the nuclides must ascend in A and, within one A, in Z"};
    return false;
  }
  // Updated only once the line is accepted; the caller keeps these two values from line to line.
  last_z = z;
  last_a = a;
  return true;
}

bool four_digit_year(std::string_view line, std::string& year, TableError& error) {
  // field_of pads with blanks, so a line too short to hold the year fails the digit test below
  // instead of being read past its end.
  year = field_of(line, columns::edition_from, columns::edition_width);
  for (char c : year) {
    if (!is_digit(c)) {
      error = {columns::edition_line, "no four-digit year in " +
                                          columns_text(columns::edition_from, columns::edition_width) +
                                          " (" + quoted(year) +
                      "); tamsor shows these columns as the edition of the table"};
      return false;
    }
  }
  return true;
}

// The first line (1-based) among the first `upto` that reads as a nuclide, 0
// when none does.
int first_nuclide_line(const std::vector<std::string_view>& lines, int upto) {
  // Bounded by the number of lines as well as by upto, so short tables may be passed.
  for (int n = 1; n <= upto && n <= static_cast<int>(lines.size()); ++n)
    if (looks_like_nuclide(lines[n - 1])) return n;
  return 0;
}

// One numeric field of a data line, from its 2020 columns to its 2012 column.
struct Refit {
  // decimals also fixes where the point must stand, so width and decimals have to describe the
  // 2020 field exactly.
  int from, width, decimals;  // 2020 layout
  Holds holds;                // the 2012 column
  // A required field may be neither blank nor '*'; the others may be either.
  bool required;
};
// These fields, the copied ones and the separator columns must fit together without overlap. For
// example, 55 + 13 = 68 is a separator, 69 + 10 = 79 is another, and 82 + 13 = 95 starts the next
// field directly.
constexpr Refit refits[] = {
    {29, 14, 6, Holds::mass_excess, true},
    {43, 12, 6, Holds::mass_excess_uncertainty, false},
    {55, 13, 5, Holds::binding_energy_per_nucleon, false},
    {69, 10, 5, Holds::binding_energy_uncertainty, false},
    {82, 13, 5, Holds::beta_decay_energy, false},
    {95, 11, 5, Holds::beta_decay_energy_uncertainty, false},
    {111, 13, 6, Holds::atomic_mass, false},
    {124, 12, 6, Holds::atomic_mass_uncertainty, false},
};
// Text columns copied as they stand: from (2020), and the 2012 column.
struct Copy {
  // The width comes from the 2012 column, as the text is the same in both layouts and only moves.
  int from;
  Holds holds;
};
constexpr Copy copies[] = {{1, Holds::identification},
                           {80, Holds::beta_decay_kind},
                           {107, Holds::atomic_mass_integer}};
// Columns that separate the fields of the 2020 layout and hold blanks.
constexpr int separators_2020[] = {68, 79, 106, 110};

bool convert_data_line(std::string_view line, int n, std::string& out, TableError& error) {
  // Columns past the last field would otherwise be dropped without notice.
  if (static_cast<int>(line.size()) > columns_2020) {
    error = {n, "the line has " + std::to_string(line.size()) + " columns, more than the " +
                    std::to_string(columns_2020) + " of the 2020 layout"};
    return false;
  }
  // These columns are not carried over, so a character in one of them, often a sign of shifted
  // fields, must stop the conversion.
  for (int c : separators_2020) {
    if (field_of(line, c, 1) != " ") {
      error = {n, "column " + std::to_string(c) + " (" + quoted(field_of(line, c, 1)) +
                      ") separates two fields of the 2020 layout and must be blank"};
      return false;
    }
  }
  // A full blank line is filled by position. Each replacement has the width of its column, so
  // nothing to its right moves.
  std::string result(columns::line_width, ' ');
  for (const Copy& c : copies) {
    // Within this loop and the next, out is the 2012 column and hides the output string of the
    // same name; after them it is the string again.
    const columns::Column& out = columns::column(c.holds);
    result.replace(out.from - 1, out.width, field_of(line, c.from, out.width));
  }
  for (const Refit& r : refits) {
    const columns::Column& out = columns::column(r.holds);
    std::string f = field_of(line, r.from, r.width), fitted, why;
    // Tested first because refit_field accepts blanks and '*' as valid.
    if (r.required && (f.find_first_not_of(' ') == std::string::npos ||
                       f.find('*') != std::string::npos)) {
      error = {n, std::string(out.name) + " in " + columns_text(r.from, r.width) + " (" +
                      quoted(f) + ") is neither a number nor an estimate"};
      return false;
    }
    if (!refit_field(f, r.from, r.decimals, out.width, out.decimals, fitted, why)) {
      error = {n, std::string(out.name) + " " + why};
      return false;
    }
    result.replace(out.from - 1, out.width, fitted);
  }
  // Trailing blanks carry nothing, since field_of supplies them again on reading.
  result.erase(result.find_last_not_of(' ') + 1);
  out += result;
  out += '\n';
  return true;
}

// Appends converted lines to out and may stop half-way, so convert_table passes a local string and
// hands it on only when complete.
bool convert_2020(const std::vector<std::string_view>& lines, std::string& out,
                  TableError& error) {
  std::string year;
  if (lines.size() < 8) {
    error = {static_cast<int>(lines.size()), "the table ends within its header"};
    return false;
  }
  if (!four_digit_year(lines[7], year, error)) return false;
  out.clear();
  for (int n = 1; n <= 34; ++n) {
    out += lines[n - 1];
    out += '\n';
  }
  for (std::string_view note : conversion_note) {
    out += note;
    out += '\n';
  }
  out += column_head_2012;
  out += '\n';
  out += units_2012;
  out += '\n';
  int last_z = 0, last_a = 0;
  // Order is checked on the original line, so an error names a line of the user's file.
  for (int n = header_2020 + 1; n <= static_cast<int>(lines.size()); ++n) {
    std::string_view line = lines[n - 1];
    if (!nuclide_in_order(line, n, n == header_2020 + 1, last_z, last_a, error)) return false;
    if (!convert_data_line(line, n, out, error)) return false;
  }
  return true;
}

}  // namespace

bool check_table(std::string_view bytes, TableSummary& summary, TableError& error) {
  std::vector<std::string_view> lines = split_lines(bytes);
  int count = static_cast<int>(lines.size());
  // Cleared first, so counts from an earlier call do not add up. After a failure the summary may
  // hold the year and the counts reached so far.
  summary = {};
  if (count < 8) {
    error = {count, "the table ends within its 39 header lines, before line 8 with the year"};
    return false;
  }
  if (!four_digit_year(lines[7], summary.year, error)) return false;
  if (int n = first_nuclide_line(lines, header_2012); n != 0) {
    std::string reason =
        "a nuclide line within the 39 header lines; in the 2012 layout the data begin at "
        "line 40";
    if (n == header_2020 + 1)
      reason += " (this is the 2020 layout, with 36 header lines: tamsor-table convert "
                "writes it in the 2012 layout)";
    error = {n, reason};
    return false;
  }
  // With exactly 39 lines there is a header but no data, which counts as a bad table too.
  if (count <= header_2012) {
    error = {count, "no nuclide after the 39 header lines"};
    return false;
  }
  int last_z = 0, last_a = 0;
  for (int n = header_2012 + 1; n <= count; ++n) {
    std::string_view line = lines[n - 1];
    if (!nuclide_in_order(line, n, n == header_2012 + 1, last_z, last_a, error)) return false;
    const columns::Column& ec = columns::column(Holds::mass_excess);
    std::string excess = field_of(line, ec);
    Excess kind = mass_excess_kind(excess);
    if (kind == Excess::none) {
      error = {n, "mass excess in " + columns_text(ec) + " (" + quoted(excess) +
                      ") is neither a number nor an estimate with '#' for the point"};
      return false;
    }
    // Estimates are counted among the nuclides as well, so estimates never exceeds nuclides.
    ++summary.nuclides;
    if (kind == Excess::estimate) ++summary.estimates;
  }
  return true;
}

// Rounds on the digits themselves, so no binary fraction can shift a tie. With 5 decimals, 999 and
// 999995 become 1000 and 00000: the last 5 rounds up, the carry runs through all the nines and a 1
// is put in front.
void round_decimal(std::string& integer, std::string& fraction, int decimals) {
  // A fraction that already fits is left alone and not filled with zeros.
  if (static_cast<int>(fraction.size()) <= decimals) return;
  // The first dropped digit decides alone. The sign plays no part, so ties go away from zero: -0.5
  // with no decimals becomes -1.
  bool up = fraction[decimals] >= '5';
  fraction.resize(decimals);
  if (!up) return;
  for (int i = decimals - 1; i >= 0; --i) {
    if (fraction[i] != '9') {
      ++fraction[i];
      return;
    }
    fraction[i] = '0';
  }
  // Reached only when the carry has passed through the whole fraction. It stops at a minus sign.
  for (int i = static_cast<int>(integer.size()) - 1; i >= 0; --i) {
    if (!is_digit(integer[i])) break;
    if (integer[i] != '9') {
      ++integer[i];
      return;
    }
    integer[i] = '0';
  }
  // Every digit carried: one more digit in front, after the sign.
  std::size_t first = integer.find_first_of("0123456789");
  // The digit goes after the sign: -99 becomes -00 in the loop above and -100 here.
  integer.insert(first == std::string::npos ? integer.size() : first, 1, '1');
}

// Moves one field so that its point lands where the 2012 column has it, keeping '.' or '#' as
// found. Blanks stay blank, and '*' is set just before the place of the point. A false return
// always comes with a reason that quotes the field and its 2020 columns.
bool refit_field(std::string_view field, int from, int decimals, int width_out,
                 int decimals_out, std::string& out, std::string& reason) {
  const int width = static_cast<int>(field.size());
  // A field 14 wide with 6 decimals has its point at 14 - 6 - 1 = 7, which from column 29 is
  // column 36.
  const int point = width - decimals - 1;              // 0-based place of the point
  const int point_out = width_out - decimals_out - 1;  // the same in the result
  out.assign(width_out, ' ');
  std::size_t b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return true;
  std::size_t e = field.find_last_not_of(' ');
  std::string_view v = field.substr(b, e - b + 1);
  auto shape = [&](const std::string& why) {
    reason = "in " + columns_text(from, width) + " (" + quoted(field) + ") " + why;
    return false;
  };
  if (v == "*") {
    out[point_out - 1] = '*';
    return true;
  }
  std::size_t sep = field.find_first_of(".#");
  if (sep == std::string_view::npos)
    return shape("has no decimal point or '#' of an estimate");
  // A point in the wrong column suggests a shifted or cut field, so it is refused even if the
  // digits would read as a number.
  if (static_cast<int>(sep) != point)
    return shape("has its point in column " + std::to_string(from + static_cast<int>(sep)) +
                 ", not in column " + std::to_string(from + point));
  // integer may hold a minus sign. A blank inside either part fails the digit test, and at least
  // one digit must stand before the point.
  std::string integer(field.substr(b, sep - b)), fraction(field.substr(sep + 1, e - sep));
  std::size_t digits_from = !integer.empty() && integer[0] == '-' ? 1 : 0;
  bool ok = integer.size() > digits_from;
  for (std::size_t i = digits_from; i < integer.size(); ++i) ok = ok && is_digit(integer[i]);
  for (char c : fraction) ok = ok && is_digit(c);
  if (!ok) return shape("is not a number");
  round_decimal(integer, fraction, decimals_out);
  // Tested after rounding, which can add a digit. For a result 13 wide with 5 decimals there are 7
  // places before the point: -999999.999995 fills them, but rounds to -1000000.00000, which needs
  // 8 and is refused.
  if (static_cast<int>(integer.size()) > point_out)
    return shape("does not fit the " + std::to_string(width_out) +
                 " columns of the 2012 layout");
  // Set right-justified against the point. The fraction cannot overrun, as it has at most
  // decimals_out digits by now.
  out.replace(point_out - integer.size(), integer.size(), integer);
  out[point_out] = field[sep];
  out.replace(point_out + 1, fraction.size(), fraction);
  return true;
}

bool convert_table(std::string_view bytes, std::string& out, Layout& layout, TableError& error) {
  std::vector<std::string_view> lines = split_lines(bytes);
  int first = first_nuclide_line(lines, header_2012 + 1);
  if (first == header_2020 + 1) {
    layout = Layout::ame2020;
    std::string converted;
    if (!convert_2020(lines, converted, error)) return false;
    // The result must read as tamsor reads a table; anything else is a fault here.
    TableSummary summary;
    TableError self;
    // out is assigned only after this test, so the caller gets either a table that passes the
    // check or no new text.
    if (!check_table(converted, summary, self)) {
      error = {self.line, "the converted table does not read as intended: " + self.reason};
      return false;
    }
    out = std::move(converted);
    return true;
  }
  if (first == header_2012 + 1) {
    layout = Layout::ame2012;
    TableSummary summary;
    if (!check_table(bytes, summary, error)) return false;
    // The original bytes are kept, not lines put together again, so a table already in the 2012
    // layout comes out identical.
    out.assign(bytes);
    return true;
  }
  if (first == 0) {
    error = {std::min(static_cast<int>(lines.size()), header_2012 + 1),
             "no nuclide line at line 37 (2020 layout) or line 40 (2012 layout)"};
  } else {
    // Covers a first nuclide at a line other than 37 or 40, where neither layout can be assumed.
    error = {first, "the first nuclide line is line " + std::to_string(first) +
                        "; a table in the 2012 layout has 39 header lines, one in the 2020 "
                        "layout 36"};
  }
  return false;
}

}  // namespace tamsor::table
