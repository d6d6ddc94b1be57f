// The mass input from the table: the reaction title B(A,C)D, the look-up of the
// four masses, the typed levels of D and the offer of a particle file.

#include "masses/mass_input.h"

#include "io/console.h"
#include "dialogue/text_record.h"
#include "masses/excited_levels.h"
#include "masses/mass_table.h"
#include "masses/particle_file.h"
#include "state/state.h"

namespace tamsor {

void masses_from_table(Console& con, int atomic_masses, int& level_count, int& retry) {
  // The table's masses are in the table's unit, whatever unit a particle file
  // read before may have set.
  new1.mev_per_u = param::standard_mev_per_u;
  if (!check_charges(con, retry)) return;

  comtit.title.blank();
  comtit.title.put(7, "(");
  comtit.title.put(13, ",");
  comtit.title.put(19, ")");
  comtit.title.put(34, " nuclear masses, uses ");
  comtit.particle_file(1) = 'N';
  if (atomic_masses != 0) {
    comtit.title.put(35, "atomic ");
    comtit.particle_file(1) = 'A';
  }

  look_up_masses(con, atomic_masses, retry);
  if (retry == 1) return;

  FreeRecord title;
  title.text(comtit.title.sub(1, 50));
  con.log_line(title.view());

  level_count = 0;
  enter_levels(con, level_count);
  offer_particle_file(con, level_count);

  FreeRecord r;
  r.text(comtit.title.view()).real(new1.mev_per_u);
  con.screen_line(r.view());
}

}  // namespace tamsor
