/*
 * Evaluates closed Coulomb formulas for a pair of charges; the cross section divides by pstar,
 * beta and sin(theta / 2), so none of them may be zero.
 */
#include "engine/coulomb.h"

#include <cmath>

namespace tamsor {

double rutherford_cm(int z_a, int z_b, double pstar, double beta, double theta) {
  const double a = z_a * z_b * e_squared_mev_fm / (2 * pstar * beta);  // fm
  const double s = std::sin(theta / 2);
  return mb_per_fm2 * a * a / (s * s * s * s);
}

double sommerfeld_parameter(int z_a, int z_b, double beta) {
  return z_a * z_b * e_squared_mev_fm / (hbar_c_mev_fm * beta);
}

CoulombBarrier coulomb_barrier(const Reaction& r, const Masses& m) {
  CoulombBarrier b;
  const Nuclide a = r.particles[slot_a], t = r.particles[slot_b];
  // Mass numbers 8 and 27 give 1.2 * (2 + 3) = 6 fm.
  b.radius_fm = barrier_r0_fm * (std::cbrt(static_cast<double>(a.a)) + std::cbrt(static_cast<double>(t.a)));
  b.cm_mev = a.z * t.z * e_squared_mev_fm / b.radius_fm;
  // For equal masses far above cm_mev this is about twice cm_mev.
  b.lab_mev = b.cm_mev * (2 * (m.a + m.b) + b.cm_mev) / (2 * m.b);
  return b;
}

}  // namespace tamsor
