// The atomic mass table as a value, and the conversion of its atomic mass
// excesses into the nuclear (or atomic) rest masses of the four particles.

#include "masses/mass_table.h"

#include <algorithm>
#include <cmath>

#include "text/mass_table_columns.h"
#include "text/text_lines.h"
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

std::string field(std::string_view line, const columns::Column& c) {
  char buf[64];
  return std::string(column_field(line, c.from, c.width, buf));
}

std::string in_words(const Nuclide& n) {
  return "Z = " + std::to_string(n.z) + ", A = " + std::to_string(n.a);
}

}  // namespace

MassTable parse_mass_table(std::string_view bytes, MassTableError& error) {
  error = {};
  const std::vector<std::string_view> lines = split_lines(bytes);
  MassTable table;
  table.lines = static_cast<int>(lines.size());
  if (table.lines >= columns::edition_line) {
    char buf[8];
    table.edition = std::string(column_field(lines[columns::edition_line - 1],
                                             columns::edition_from, columns::edition_width, buf));
    // The 2020 evaluation gives its excesses against its own mass unit; every
    // other table keeps the 2012 value.
    if (*table.edition == columns::edition_with_own_unit) table.mev_per_u = ame2020_mev_per_u;
  }
  if (table.lines < columns::header_lines) {
    error.fault = MassFault::table_ends_in_header;
    error.line = table.lines;
    error.reason = "the table ends at line " + std::to_string(table.lines) + ", within its " +
                   std::to_string(columns::header_lines) + " header lines";
    return table;
  }
  const columns::Column& z_column = columns::column(columns::Holds::charge_number);
  const columns::Column& a_column = columns::column(columns::Holds::mass_number);
  for (int n = columns::header_lines + 1; n <= table.lines; ++n) {
    const std::string_view line = lines[static_cast<std::size_t>(n - 1)];
    char buf[16];
    int z, a;
    if (!read_integer_field(column_field(line, z_column.from, z_column.width, buf), true, z) ||
        !read_integer_field(column_field(line, a_column.from, a_column.width, buf), true, a))
      continue;
    table.nuclides.push_back({n, {z, a}, field(line, columns::column(columns::Holds::element_symbol)),
                              field(line, columns::column(columns::Holds::mass_excess))});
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

  const columns::Column& excess_column = columns::column(columns::Holds::mass_excess);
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
      auto excess_fault = [&](MassFault f, const char* why) {
        fault(f, s, want, line.line,
              "its mass excess in columns " + std::to_string(excess_column.from) + "-" +
                  std::to_string(excess_column.to()) + " (\"" + line.excess_field + "\") " + why);
        const std::size_t b = line.excess_field.find_first_not_of(' ');
        if (b != std::string::npos)
          error.field = line.excess_field.substr(b, line.excess_field.find_last_not_of(' ') - b + 1);
      };
      if (line.excess_field.find(columns::estimate_mark) != std::string::npos) {
        excess_fault(MassFault::estimate, "is an estimate, '#' in place of the point");
        return m;
      }
      if (!read_real_field(line.excess_field, excess_column.decimals, true, found.excess_kev)) {
        excess_fault(MassFault::unreadable_excess, "is not a number");
        return m;
      }
      found.symbol = line.symbol;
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
