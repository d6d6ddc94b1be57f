#include "dialogue/energy_input.h"

#include "dialogue/angle_input.h"
#include "dialogue/energy_series.h"
#include "dialogue/numeric_input.h"
#include "engine/as_printed/cm_frame.h"
#include "io/console.h"

namespace tamsor {

void enter_energies(Console& con, const Reaction& reaction, Session& session) {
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

  const EnergySeries series{first_energy, step, count,
                            printed::series_momentum(first_energy, channel_at(reaction, 0).m.a)};
  for (;;) {  // angle sets on the same series
    enter_angle_set(con, reaction, session, series);
    if (!con.ask_yes(" Enter y[es] if you want to enter additional angles ")) return;
  }
}

}  // namespace tamsor
