#include "dialogue/energy_input.h"

#include <cmath>

#include "dialogue/angle_input.h"
#include "io/console.h"
#include "dialogue/numeric_input.h"
#include "dialogue/text_record.h"
#include "engine/cm_frame.h"
#include "state/state.h"

namespace tamsor {

void enter_energies(Console& con, int& cm_flag, int& selected_count) {
  double first_energy, step;
  int count;
  for (;;) {
    con.say(" Enter projectile energy (MeV), returns on blank ");
    const NumericAnswer first = read_numeric_answer(con);
    if (first.empty) return;
    first_energy = first.first_real;
    con.say(" Energy step size (MeV), nr. of energies; default is 0.,1 ");
    const NumericAnswer series = read_numeric_answer(con);
    step = series.empty ? 0.0 : series.first_real;
    count = series.empty ? 1 : series.second_integer;
    if (first_energy > 1e9) continue;
    break;
  }
  if (count < 1) count = 1;

  for (;;) {  // angle sets on the same series
    double t0 = first_energy;
    double energy_step = step;
    int energy_count = count;
    double p0 = series_momentum(t0, channel_at(reaction_from_records(), 0).m.a);
    if (selected_count < 1) selected_count = 1;
    enter_angle_set(con, cm_flag, selected_count, energy_count, p0, energy_step, t0);
    if (!con.ask_yes(" Enter y[es] if you want to enter additional angles ")) return;
  }
}

}  // namespace tamsor
