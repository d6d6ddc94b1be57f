// The mass input from the table: the reaction title B(A,C)D, the look-up of the
// four masses, the typed levels of D and the offer of a particle file.

#include "dialogue/mass_input.h"

#include <optional>
#include <string>

#include "text/text_record.h"
#include "io/console.h"
#include "dialogue/excited_levels.h"
#include "masses/mass_table.h"
#include "dialogue/particle_file_offer.h"
#include "masses/particle_file.h"

namespace tamsor {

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

  const int level_count = enter_levels(con, reaction);
  offer_particle_file(con, reaction, session, *excess, level_count);

  FreeRecord r;
  r.text(title).real(reaction.mev_per_u);
  con.screen_line(r.view());
  return true;
}

}  // namespace tamsor
