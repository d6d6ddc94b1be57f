// The atomic mass table "mass12.dat" (column layout of the 2012 atomic mass
// evaluation) and the conversion of its atomic mass excesses into the nuclear
// (or atomic) rest masses of the four particles.

#include "masses/mass_table.h"

#include <cmath>
#include <memory>
#include <string>

#include "io/console.h"
#include "dialogue/text_record.h"
#include "state/state.h"

namespace tamsor {

double electron_correction(int z, double mev_per_u) {
  // Mass of z electrons less their total binding energy, 15.73 z^(7/3) eV.
  double zd = z;
  return zd * 0.548579911 - std::pow(zd, 2.3333333333333335) * 15.73 * 0.001 / mev_per_u;
}

namespace {

// " ERROR: mass value with Z=   6 and A=  12 not available in the 2012 ..."
void not_available(Console& con, int slot) {
  Record r;
  r.text(" ERROR: mass value with Z=")
      .integer(4, part.charge_number(slot))
      .text(" and A=")
      .integer(4, part.mass_number(slot))
      .text(" not available in the 2012 International Atomic Mass Tables");
  con.screen_line(r.view());
}

// The look-up order: ascending mass number, then ascending charge number, then
// slot order. Both stages are stable insertion sorts over the four slots.
void order_slots() {
  for (int i = 1; i <= 4; ++i) {
    part.sort_key(i) = part.mass_number(i);
    part.a_order(i) = i;
  }
  for (int i = 2; i <= 4; ++i)
    for (int j = i; j > 1 && part.sort_key(part.a_order(j - 1)) > part.sort_key(part.a_order(j));
         --j) {
      int t = part.a_order(j);
      part.a_order(j) = part.a_order(j - 1);
      part.a_order(j - 1) = t;
    }
  for (int i = 1; i <= 4; ++i) part.search_order(i) = part.a_order(i);
  for (int i = 2; i <= 4; ++i)
    for (int j = i; j > 1; --j) {
      int a = part.search_order(j - 1), b = part.search_order(j);
      if (part.mass_number(a) != part.mass_number(b) ||
          part.charge_number(a) <= part.charge_number(b))
        break;
      part.search_order(j) = a;
      part.search_order(j - 1) = b;
    }
}

// Title positions of the mass number and symbol of each slot.
constexpr int title_position[5] = {0, 8, 2, 14, 20};

// Atomic mass excess in keV to the stored mass excess and rest mass of a slot.
void convert_mass(Console& con, int slot, double kev, int atomic_masses) {
  double d = kev / new1.mev_per_u;
  double c = 0;
  if (atomic_masses == 0 && part.charge_number(slot) != 0) {
    if (part.charge_number(slot) < 0) {
      con.say(" Z-error");
      throw RunStopped{1};
    }
    c = electron_correction(part.charge_number(slot), new1.mev_per_u);
  }
  new_.mass_base(slot) = part.mass_number(slot);
  part.mass_excess(slot) = d - c;
  blank.mass_u(slot) = (d - c) * 0.001 + part.mass_number(slot);
}

}  // namespace

bool check_charges(Console& con, int& retry) {
  for (int s = 1; s <= 4; ++s)
    if (part.charge_number(s) > 118) {
      not_available(con, s);
      retry = 1;
      return false;
    }
  return true;
}

void look_up_masses(Console& con, int atomic_masses, int& retry) {
  std::unique_ptr<std::istream> file = con.disk().open_for_reading("mass12.dat");
  if (!file) {
    con.say(" ERROR when opening mass12.dat");
    retry = 1;
    return;
  }
  std::istream& table = *file;
  con.report_line(FreeRecord().text(" Opened mass12.dat").view());
  order_slots();

  std::string line;
  char buf[16];
  char label[4] = {' ', ' ', ' ', ' '};
  for (int n = 1; n <= 39; ++n) {
    if (!read_line(table, line)) {
      not_available(con, part.search_order(1));
      retry = 1;
      return;
    }
    if (n == 8) {
      std::string_view l = column_field(line, 16, 4, buf);
      for (int k = 0; k < 4; ++k) label[k] = l[k];
      con.say(std::string_view(label, 4));
      comtit.title.put(30, std::string_view(label, 4));
      // The 2020 evaluation gives its excesses against its own mass unit; every
      // other table keeps the 2012 value.
      if (std::string_view(label, 4) == "2020") new1.mev_per_u = param::ame2020_mev_per_u;
    }
  }

  // One forward pass: the line that matched one slot is searched again for the
  // next, so a nuclide that fills two slots is found twice.
  bool reuse = false;
  for (int k = 1; k <= 4; ++k) {
    int s = part.search_order(k);
    double kev = 0;
    char symbol[2] = {' ', 'g'};
    // A photon (Z = 0, A = 0, the residual of radiative capture) has no table
    // line: it is massless and reads nothing, so the pass stays where it is.
    bool photon = part.charge_number(s) == 0 && part.mass_number(s) == 0;
    if (!photon) {
      for (;;) {
        if (!reuse && !read_line(table, line)) {
          not_available(con, s);
          retry = 1;
          return;
        }
        reuse = false;
        int z, a;
        if (read_integer_field(column_field(line, 10, 5, buf), true, z) &&
            read_integer_field(column_field(line, 15, 5, buf), true, a) &&
            a == part.mass_number(s) && z == part.charge_number(s))
          break;
      }
      if (!read_real_field(column_field(line, 29, 13, buf), 5, true, kev)) {
        not_available(con, s);
        retry = 1;
        return;
      }
      column_field(line, 21, 2, symbol);
    }
    if (k == 1) {
      con.say(" From International Atomic Mass Table:");
      Record r;
      r.text(" From ").text(std::string_view(label, 4)).text(" International Atomic Mass Table:");
      con.log_line(r.view());
    }
    FreeRecord r;
    r.integer(part.charge_number(s))
        .integer(part.mass_number(s))
        .text(std::string_view(symbol, 2))
        .real(kev);
    con.screen_line(r.view());
    Record a;
    a.integer(3, part.mass_number(s));
    comtit.title.put(title_position[s], a.view());
    comtit.title.put(title_position[s] + 3, std::string_view(symbol, 2));
    convert_mass(con, s, kev, atomic_masses);
    if (!photon) reuse = true;
  }
}

}  // namespace tamsor
