#include "bench_setup.h"

#include <cmath>
#include <sstream>

#include "dialogue/console.h"
#include "kinematics/kinematics.h"
#include "kinematics/two_valued.h"
#include "state/state.h"

using namespace tamsor;

namespace tamsor_bench {

namespace {
NullBuffer null_buffer;
std::ostream null_stream(&null_buffer);
std::istringstream no_answers;
}  // namespace

void use_null_console() {
  con.keyboard = &no_answers;
  con.screen = &null_stream;
  con.results = &null_stream;
  con.log = &null_stream;
  con.particle_file = nullptr;
}

long long null_bytes_written() { return null_buffer.written(); }

void prepare_reaction() {
  use_null_console();
  reset_state();
  blank.rad_per_deg = std::atan(1.0) * 4 / 180;
  new1.mev_per_u = 931.494061;
  comtit.title.put(1, "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses, ");
  blank.mass_u(1) = mass_p_u;
  blank.mass_u(2) = mass_li7_u;
  blank.mass_u(3) = mass_n_u;
  blank.mass_u(4) = mass_be7_u;
  new1.level_energy(1) = 0;
  blank.cone_limit_inv = 0;
  allgdt.ethr = 0;

  // Masses in MeV and the Q-value of the selected level, then the two-valued
  // report, as after a level choice.
  for (int i = 1; i <= 4; ++i) blank.mass_mev(i) = new1.mev_per_u * blank.mass_u(i);
  allgdt.q_value =
      (blank.mass_mev(1) + blank.mass_mev(2)) - (blank.mass_mev(3) + blank.mass_mev(4));
  int selected_count = 1;
  dblval(1, 2, 3, 4, selected_count);
  // Ground-state mass of D before the energy dialogue.
  blank.mass_mev(4) = new1.mev_per_u * blank.mass_u(4);
}

void spaced_angles(int n, double from, double to) {
  double step = n > 1 ? (to - from) / (n - 1) : 0;
  blank.angle(1) = from;
  for (int i = 2; i <= n; ++i) blank.angle(i) = blank.angle(i - 1) + step;
  blank.angle_count = n;
}

void one_energy(double t, int cm_flag) {
  int energy_count = 1;
  double m_a = blank.mass_mev(1);
  double momentum = std::sqrt(t * t + 2 * t * m_a);
  double step = 0;
  double first = t;
  double d_ground = new1.mev_per_u * blank.mass_u(4);
  int selected_count = 1;
  int n = blank.angle_count;
  rekine(cm_flag, energy_count, momentum, step, first, d_ground, selected_count, n);
}

}  // namespace tamsor_bench
