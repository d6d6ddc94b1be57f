#include "engine/cone_energies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tamsor {

std::vector<EnergyRange> cone_energy_ranges(const Channel& ch, Outgoing x) {
  const double ma = ch.m.a, mb = ch.m.b;
  const double mx = x == Outgoing::c ? ch.m.c : ch.m.d;
  const double my = x == Outgoing::c ? ch.m.d : ch.m.c;
  std::vector<EnergyRange> out;
  if (mx == 0) return out;  // a photon never outruns the c.m. system
  if (moves_as_the_target(ch, mx)) return out;  // the hemisphere at every energy
  const double d = -ch.q * (ma + mb + mx + my);
  // F(u) = a2 u^2 + a1 u + a0 < 0 is the cone.
  const double a2 = (mb - mx) * (mb + mx);
  const double a1 = 4 * mx * mb * (mb * my - ma * mx) - 2 * mx * mx * d;
  const double a0 = -mx * mx * d * (d + 4 * ma * mb);
  const double u_min = std::max(0.0, -d);
  // The intervals of u where F < 0, as (lo, hi) with hi = inf for none.
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> where;
  if (a2 == 0) {
    if (a1 > 0) where.push_back({-inf, -a0 / a1});
    else if (a1 < 0) where.push_back({-a0 / a1, inf});
    else if (a0 < 0) where.push_back({-inf, inf});
  } else {
    const double disc = a1 * a1 - 4 * a2 * a0;
    if (disc < 0) {
      if (a2 < 0) where.push_back({-inf, inf});
    } else {
      const double q = -0.5 * (a1 + std::copysign(std::sqrt(disc), a1));
      double r1 = q / a2, r2 = q != 0 ? a0 / q : 0;
      if (r1 > r2) std::swap(r1, r2);
      if (a2 > 0) {
        where.push_back({r1, r2});
      } else {
        where.push_back({-inf, r1});
        where.push_back({r2, inf});
      }
    }
  }
  for (auto [lo, hi] : where) {
    lo = std::max(lo, u_min);
    if (!(hi > lo)) continue;
    EnergyRange r;
    r.from = (lo + d) / (2 * mb);
    if (hi != inf) r.to = (hi + d) / (2 * mb);
    out.push_back(r);
  }
  return out;
}

}  // namespace tamsor
