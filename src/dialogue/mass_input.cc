// The mass input from the table: the reaction title B(A,C)D, the look-up of the
// four masses, the typed levels of D and the offer of a particle file.

#include "dialogue/mass_input.h"

#include <istream>
#include <memory>
#include <string>

#include "dialogue/excited_levels.h"
#include "dialogue/particle_file_offer.h"
#include "io/console.h"
#include "text/text_record.h"

namespace tamsor {

namespace {

constexpr const char* table_file = "mass12.dat";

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

// Title columns of the mass number and symbol of each slot.
constexpr int title_column[4] = {8, 2, 14, 20};

}  // namespace

bool check_charges(Console& con, const Reaction& r) {
  const int s = slot_above_118(r.particles);
  if (s < 0) return true;
  not_available(con, r.particles[static_cast<std::size_t>(s)]);
  return false;
}

std::optional<MassExcesses> look_up_masses(Console& con, Reaction& reaction) {
  std::unique_ptr<std::istream> file = con.disk().open_for_reading(table_file);
  if (!file) {
    con.error(std::string(" ERROR when opening ") + table_file);
    return std::nullopt;
  }
  con.report_line(FreeRecord().text(" Opened ").text(table_file).view());
  // The table's whole lines up to a read error. The look-up takes the lines up
  // to its last nuclide only, so a read error past them changes nothing, as
  // when the table was read a line at a time.
  std::string bytes;
  const bool whole = read_text(*file, bytes);
  file.reset();
  auto unreadable = [&con] {
    con.error(std::string(" ERROR when reading ") + table_file);
    return std::nullopt;
  };

  MassTableError error;
  const MassTable table = parse_mass_table(bytes, error);
  if (table.edition) {
    con.say(*table.edition);
    put_in_title(reaction.title, 30, *table.edition);
    reaction.mev_per_u = table.mev_per_u;
  }
  if (error) {
    if (!whole) return unreadable();
    not_available(con, reaction.particles[static_cast<std::size_t>(search_order(reaction.particles)[0])]);
    return std::nullopt;
  }

  const TableMasses m =
      masses_of(table, reaction.particles, reaction.atomic ? MassKind::atomic : MassKind::nuclear, error);
  for (std::size_t k = 0; k < m.found.size(); ++k) {
    const FoundNuclide& f = m.found[k];
    if (k == 0) {
      con.say(" From International Atomic Mass Table:");
      Record r;
      r.text(" From ").text(*table.edition).text(" International Atomic Mass Table:");
      con.log_line(r.view());
    }
    FreeRecord r;
    r.integer(f.nuclide.z).integer(f.nuclide.a).text(f.symbol).real(f.excess_kev);
    con.screen_line(r.view());
    Record a;
    a.integer(3, f.nuclide.a);
    put_in_title(reaction.title, title_column[f.slot], a.view());
    put_in_title(reaction.title, title_column[f.slot] + 3, f.symbol);
    if (!(error.fault == MassFault::negative_charge && error.slot == f.slot))
      reaction.mass_u[static_cast<std::size_t>(f.slot)] = m.mass_u[static_cast<std::size_t>(f.slot)];
  }
  switch (error.fault) {
    case MassFault::none:
      return m.excess;
    case MassFault::negative_charge:
      con.say(" Z-error");
      throw RunStopped{1};
    case MassFault::not_in_table:
      // The pass ran to the end of the lines read: the table goes on past a
      // read error, or it ends there.
      if (!whole) return unreadable();
      break;
    default:
      break;
  }
  not_available(con, error.nuclide);
  return std::nullopt;
}

bool masses_from_table(Console& con, Reaction& reaction, Session& session, bool atomic) {
  // The table's masses are in the table's unit, whatever unit a particle file
  // read before may have set.
  reaction.mev_per_u = standard_mev_per_u;
  reaction.atomic = atomic;
  if (!check_charges(con, reaction)) return false;

  std::string& title = reaction.title;
  title.assign(title_length, ' ');
  put_in_title(title, 7, "(");
  put_in_title(title, 13, ",");
  put_in_title(title, 19, ")");
  put_in_title(title, 34, " nuclear masses, uses ");
  session.particle_file[0] = 'N';
  if (atomic) {
    put_in_title(title, 35, "atomic ");
    session.particle_file[0] = 'A';
  }

  const std::optional<MassExcesses> excess = look_up_masses(con, reaction);
  if (!excess) return false;

  FreeRecord logged;
  logged.text(std::string_view(title).substr(0, 50));
  con.log_line(logged.view());

  const int level_count = enter_levels(con, reaction, LevelEntry::mass_input);
  offer_particle_file(con, reaction, session, *excess, level_count);

  FreeRecord r;
  r.text(title).real(reaction.mev_per_u);
  con.screen_line(r.view());
  return true;
}

}  // namespace tamsor
