// The atomic mass table as a value, and the conversion of its atomic mass
// excesses into the nuclear (or atomic) rest masses of the four particles.

#include "masses/mass_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/mass_table_columns.h"
#include "text/text_record.h"

namespace tamsor {

namespace columns = mass_table_columns;

double electron_correction(int z, double mev_per_u) {
  // Mass of z electrons less their total binding energy, 15.73 z^(7/3) eV.
  double zd = z;
  return zd * 0.548579911 - std::pow(zd, 2.3333333333333335) * 15.73 * 0.001 / mev_per_u;
}

void put_in_title(std::string& title, int column, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (at >= title.size()) return;
  title.replace(at, std::min(text.size(), title.size() - at), text.substr(0, title.size() - at));
}

namespace {

std::string in_words(const Nuclide& n) {
  return "Z = " + std::to_string(n.z) + ", A = " + std::to_string(n.a);
}

// The `Width` characters of a line from column `From` (counted from 1) into
// `out`, filled up with blanks where the line ends early, as column_field
// gives them; a line that holds the whole column is copied at once.
template <int From, int Width>
void copy_column(std::string_view line, char* out) {
  constexpr std::size_t at = static_cast<std::size_t>(From - 1);
  if (line.size() >= at + Width) {
    std::memcpy(out, line.data() + at, Width);
    return;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(Width); ++i)
    out[i] = at + i < line.size() ? line[at + i] : ' ';
}

// An integer column of a data line, read as read_integer_field reads the
// blank-filled field with blanks as zeros: blanks before the first character
// are passed over, later ones count as zeros, a sign may lead, and any other
// character (or a sign alone) does not read. Z and A of every line are read
// this way, without the general reader's copies.
template <int From, int Width>
bool read_integer_column(std::string_view line, int& value) {
  static_assert(Width > 0 && Width < 10, "an integer column too narrow to overflow an int");
  char field[Width];
  copy_column<From, Width>(line, field);
  int i = 0;
  while (i < Width && field[i] == ' ') ++i;
  bool negative = false;
  if (i < Width && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    if (++i == Width) return false;  // a sign alone
  }
  int v = 0;
  for (; i < Width; ++i) {
    const char ch = field[i] == ' ' ? '0' : field[i];
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  value = negative ? -v : v;
  return true;
}

constexpr const columns::Column& z_column = columns::column(columns::Holds::charge_number);
constexpr const columns::Column& a_column = columns::column(columns::Holds::mass_number);
static_assert(z_column.form == columns::Form::integer && a_column.form == columns::Form::integer,
              "Z and A are integer columns");
constexpr const columns::Column& symbol_column = columns::column(columns::Holds::element_symbol);
constexpr const columns::Column& excess_column = columns::column(columns::Holds::mass_excess);

}  // namespace

MassTable parse_mass_table(std::string_view bytes, MassTableError& error) {
  error = {};
  MassTable table;
  // Room for a table of full-width lines, without counting its lines first.
  table.nuclides.reserve(bytes.size() / static_cast<std::size_t>(columns::line_width + 1));
  // The lines as split_lines gives them (text/text_lines.h), taken one at a
  // time: a line ends at LF, a CR before it belongs to the line end, and a
  // last line without a line end is still a line.
  int n = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = next;
    ++n;
    if (n == columns::edition_line) {
      char buf[8];
      table.edition =
          std::string(column_field(line, columns::edition_from, columns::edition_width, buf));
      // The 2020 evaluation gives its excesses against its own mass unit; every
      // other table keeps the 2012 value.
      if (*table.edition == columns::edition_with_own_unit) table.mev_per_u = ame2020_mev_per_u;
    }
    if (n <= columns::header_lines) continue;
    int z, a;
    if (!read_integer_column<z_column.from, z_column.width>(line, z) ||
        !read_integer_column<a_column.from, a_column.width>(line, a))
      continue;
    TableLine& kept = table.nuclides.emplace_back();
    kept.line = n;
    kept.nuclide = {z, a};
    copy_column<symbol_column.from, symbol_column.width>(line, kept.symbol_columns.data());
    copy_column<excess_column.from, excess_column.width>(line, kept.excess_columns.data());
  }
  table.lines = n;
  if (table.lines < columns::header_lines) {
    error.fault = MassFault::table_ends_in_header;
    error.line = table.lines;
    error.reason = "the table ends at line " + std::to_string(table.lines) + ", within its " +
                   std::to_string(columns::header_lines) + " header lines";
  }
  return table;
}

std::array<int, 4> search_order(const std::array<Nuclide, 4>& particles) {
  std::array<int, 4> order = {slot_a, slot_b, slot_c, slot_d};
  auto before = [&particles](int i, int j) {
    const Nuclide &x = particles[static_cast<std::size_t>(i)],
                  &y = particles[static_cast<std::size_t>(j)];
    return x.a != y.a ? x.a < y.a : x.z < y.z;
  };
  // A stable insertion sort of the four slots.
  for (std::size_t i = 1; i < order.size(); ++i)
    for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
      std::swap(order[j], order[j - 1]);
  return order;
}

int slot_above_118(const std::array<Nuclide, 4>& particles) {
  for (int s = 0; s < 4; ++s)
    if (particles[static_cast<std::size_t>(s)].z > 118) return s;
  return -1;
}

TableMasses masses_of(const MassTable& table, const std::array<Nuclide, 4>& particles,
                      MassKind kind, MassTableError& error) {
  error = {};
  TableMasses m;
  m.order = search_order(particles);
  m.mev_per_u = table.mev_per_u;
  auto fault = [&error](MassFault f, int slot, const Nuclide& n, int line, std::string reason) {
    error.fault = f;
    error.slot = slot;
    error.nuclide = n;
    error.line = line;
    error.reason = std::move(reason);
  };
  if (const int s = slot_above_118(particles); s >= 0) {
    const Nuclide& n = particles[static_cast<std::size_t>(s)];
    fault(MassFault::charge_above_118, s, n, 0,
          "no table has a charge number above 118 (" + in_words(n) + ")");
    return m;
  }
  if (table.lines < columns::header_lines) {
    const Nuclide& n = particles[static_cast<std::size_t>(m.order[0])];
    fault(MassFault::table_ends_in_header, m.order[0], n, table.lines,
          "the table ends at line " + std::to_string(table.lines) + ", within its " +
              std::to_string(columns::header_lines) + " header lines");
    return m;
  }

  std::size_t next = 0;  // the table line the pass looks at next
  for (int s : m.order) {
    const Nuclide& want = particles[static_cast<std::size_t>(s)];
    FoundNuclide found{s, want, " g", 0};
    // A photon (the residual of radiative capture) has no table line: it is
    // massless and reads nothing, so the pass stays where it is.
    if (!(want.z == 0 && want.a == 0)) {
      while (next < table.nuclides.size() &&
             !(table.nuclides[next].nuclide.a == want.a && table.nuclides[next].nuclide.z == want.z))
        ++next;
      if (next == table.nuclides.size()) {
        fault(MassFault::not_in_table, s, want, table.lines,
              "no line of the table has " + in_words(want) + " after the nuclides found before");
        return m;
      }
      // The matched line stays the pass's place: the next slot searches it again.
      const TableLine& line = table.nuclides[next];
      // A mass excess the look-up cannot take: the line, its columns as they
      // stand and why.
      const std::string_view excess_field = line.excess_field();
      auto excess_fault = [&](MassFault f, const char* why) {
        fault(f, s, want, line.line,
              "its mass excess in columns " + std::to_string(excess_column.from) + "-" +
                  std::to_string(excess_column.to()) + " (\"" + std::string(excess_field) +
                  "\") " + why);
        const std::size_t b = excess_field.find_first_not_of(' ');
        if (b != std::string_view::npos)
          error.field =
              std::string(excess_field.substr(b, excess_field.find_last_not_of(' ') - b + 1));
      };
      if (excess_field.find(columns::estimate_mark) != std::string_view::npos) {
        excess_fault(MassFault::estimate, "is an estimate, '#' in place of the point");
        return m;
      }
      if (!read_real_field(excess_field, excess_column.decimals, true, found.excess_kev)) {
        excess_fault(MassFault::unreadable_excess, "is not a number");
        return m;
      }
      found.symbol = std::string(line.symbol());
    }
    m.found.push_back(found);
    const double d = found.excess_kev / m.mev_per_u;
    double c = 0;
    if (kind == MassKind::nuclear && want.z != 0) {
      if (want.z < 0) {
        fault(MassFault::negative_charge, s, want, 0,
              "a nuclear mass needs a charge number of at least 0 (" + in_words(want) + ")");
        return m;
      }
      c = electron_correction(want.z, m.mev_per_u);
    }
    m.mass_u[static_cast<std::size_t>(s)] = (d - c) * 0.001 + want.a;
    m.excess[static_cast<std::size_t>(s)] = d - c;
  }
  return m;
}

}  // namespace tamsor
