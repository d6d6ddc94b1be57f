// The atomic mass table "mass12.dat" (column layout of the 2012 atomic mass
// evaluation) and the conversion of its atomic mass excesses into the nuclear
// (or atomic) rest masses of the four particles.

#include "masses/mass_table.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <string>

#include "text/text_record.h"
#include "io/console.h"

namespace tamsor {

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

// " ERROR: mass value with Z=   6 and A=  12 not available in the 2012 ..."
void not_available(Console& con, const Nuclide& n) {
  Record r;
  r.text(" ERROR: mass value with Z=")
      .integer(4, n.z)
      .text(" and A=")
      .integer(4, n.a)
      .text(" not available in the 2012 International Atomic Mass Tables");
  con.screen_line(r.view());
}

// The look-up order: ascending mass number, then ascending charge number, then
// slot order.
std::array<int, 4> search_order(const Reaction& r) {
  std::array<int, 4> order = {slot_a, slot_b, slot_c, slot_d};
  auto before = [&r](int i, int j) {
    const Nuclide &x = r.particles[static_cast<std::size_t>(i)],
                  &y = r.particles[static_cast<std::size_t>(j)];
    return x.a != y.a ? x.a < y.a : x.z < y.z;
  };
  // A stable insertion sort of the four slots.
  for (std::size_t i = 1; i < order.size(); ++i)
    for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
      std::swap(order[j], order[j - 1]);
  return order;
}

// Title columns of the mass number and symbol of each slot.
constexpr int title_column[4] = {8, 2, 14, 20};

// Atomic mass excess in keV to the mass excess and rest mass of a slot.
double convert_mass(Console& con, Reaction& r, int slot, double kev) {
  const Nuclide& n = r.particles[static_cast<std::size_t>(slot)];
  double d = kev / r.mev_per_u;
  double c = 0;
  if (!r.atomic && n.z != 0) {
    if (n.z < 0) {
      con.say(" Z-error");
      throw RunStopped{1};
    }
    c = electron_correction(n.z, r.mev_per_u);
  }
  r.mass_u[static_cast<std::size_t>(slot)] = (d - c) * 0.001 + n.a;
  return d - c;
}

}  // namespace

bool check_charges(Console& con, const Reaction& r) {
  for (const Nuclide& n : r.particles)
    if (n.z > 118) {
      not_available(con, n);
      return false;
    }
  return true;
}

std::optional<MassExcesses> look_up_masses(Console& con, Reaction& reaction) {
  std::unique_ptr<std::istream> file = con.disk().open_for_reading("mass12.dat");
  if (!file) {
    con.error(" ERROR when opening mass12.dat");
    return std::nullopt;
  }
  std::istream& table = *file;
  con.report_line(FreeRecord().text(" Opened mass12.dat").view());
  const std::array<int, 4> order = search_order(reaction);
  auto particle = [&reaction](int slot) -> const Nuclide& {
    return reaction.particles[static_cast<std::size_t>(slot)];
  };

  // A read error ends the look-up as a table that cannot be opened does; no
  // line it cut is used.
  auto unreadable = [&con] {
    con.error(" ERROR when reading mass12.dat");
    return std::nullopt;
  };

  std::string line;
  char buf[16];
  char label[4] = {' ', ' ', ' ', ' '};
  for (int n = 1; n <= 39; ++n) {
    const LineRead got = read_line(table, line);
    if (got == LineRead::read_error) return unreadable();
    if (got == LineRead::end) {
      not_available(con, particle(order[0]));
      return std::nullopt;
    }
    if (n == 8) {
      std::string_view l = column_field(line, 16, 4, buf);
      for (int k = 0; k < 4; ++k) label[k] = l[k];
      con.say(std::string_view(label, 4));
      put_in_title(reaction.title, 30, std::string_view(label, 4));
      // The 2020 evaluation gives its excesses against its own mass unit; every
      // other table keeps the 2012 value.
      if (std::string_view(label, 4) == "2020") reaction.mev_per_u = ame2020_mev_per_u;
    }
  }

  // One forward pass: the line that matched one slot is searched again for the
  // next, so a nuclide that fills two slots is found twice.
  MassExcesses excess{};
  bool reuse = false;
  for (int k = 0; k < 4; ++k) {
    const int s = order[static_cast<std::size_t>(k)];
    const Nuclide& want = particle(s);
    double kev = 0;
    char symbol[2] = {' ', 'g'};
    // A photon (Z = 0, A = 0, the residual of radiative capture) has no table
    // line: it is massless and reads nothing, so the pass stays where it is.
    bool photon = want.z == 0 && want.a == 0;
    if (!photon) {
      for (;;) {
        if (!reuse) {
          const LineRead got = read_line(table, line);
          if (got == LineRead::read_error) return unreadable();
          if (got == LineRead::end) {
            not_available(con, want);
            return std::nullopt;
          }
        }
        reuse = false;
        int z, a;
        if (read_integer_field(column_field(line, 10, 5, buf), true, z) &&
            read_integer_field(column_field(line, 15, 5, buf), true, a) && a == want.a &&
            z == want.z)
          break;
      }
      if (!read_real_field(column_field(line, 29, 13, buf), 5, true, kev)) {
        not_available(con, want);
        return std::nullopt;
      }
      column_field(line, 21, 2, symbol);
    }
    if (k == 0) {
      con.say(" From International Atomic Mass Table:");
      Record r;
      r.text(" From ").text(std::string_view(label, 4)).text(" International Atomic Mass Table:");
      con.log_line(r.view());
    }
    FreeRecord r;
    r.integer(want.z).integer(want.a).text(std::string_view(symbol, 2)).real(kev);
    con.screen_line(r.view());
    Record a;
    a.integer(3, want.a);
    put_in_title(reaction.title, title_column[s], a.view());
    put_in_title(reaction.title, title_column[s] + 3, std::string_view(symbol, 2));
    excess[static_cast<std::size_t>(s)] = convert_mass(con, reaction, s, kev);
    if (!photon) reuse = true;
  }
  return excess;
}

}  // namespace tamsor
