// The forward cones of the outgoing particle C and the residual nucleus D of
// one result block, and the side of the cone edge each result row lies on.
//
// The cones are the engine's (engine/cone.h), computed on what the
// head prints of the reaction and the energy: the rest energies of A, B, C and
// D, and the incident momentum at which the engine's frame gives the one field
// of the head that tells the energy best (the incident lab energy or momentum,
// W, S or the c.m. momentum p* of C and D, which just above a threshold knows
// the energy far better than the others). Each of these five printed numbers
// may be off by half a unit of its last digit; the engine run again with each
// moved by that much bounds what the rounding can hide of the half angle and
// of the c.m. angle of the edge.
#pragma once

#include <string>
#include <vector>

#include "export/results_reader.h"

namespace tamsor::xport {

enum class Particle { c, d };

/// The cone of one particle of a block. Every angle in degrees.
struct Cone {
  bool known = false;   // the head holds the numbers needed (no asterisks or NaN, an energy above the threshold)
  bool exists = false;  // the particle is confined to a forward cone or its hemisphere
  bool hemisphere = false;  // up to 90 degrees, one c.m. angle to each (elastic, equal masses)
  double half_angle = 0.0;        // laboratory half opening angle
  double half_angle_error = 0.0;  // bound from the rounding of the printed head
  double edge_cm_angle = 0.0;     // c.m. angle of the particle at the edge
  double edge_cm_error = 0.0;     // bound from the rounding of the printed head
  double edge_kinetic_energy = 0.0;  // laboratory kinetic energy at the edge (MeV)
};

/// Half a unit of the last digit of a printed number (0.00005 for "52.2281",
/// 0.5 for "1.0898E+04" read as 1.0898E+04 with four decimals: 0.5E+00),
/// the rounding that the printed text can hide; 0 for what is no number.
double half_unit(const Field& f);

/// The cone of C or of D from the head of `block`. A particle without rest mass
/// (a photon) has no cone.
Cone cone_of(const Block& block, Particle p);

/// The half angle as text with the decimals the printed head supports (at most
/// three: the last digit shown is within half a unit of the computed value's
/// bound); "" when there is no cone or it cannot be computed.
std::string cone_text(const Cone& cone);

enum class Branch { unknown, single, forward, backward };

/// "", "single", "forward", "backward".
std::string branch_name(Branch b);

/// The branch of particle `p` in every row of `block`: "single" where that
/// particle has no cone or its hemisphere, otherwise the side of the edge the row's c.m. angle
/// lies on. Where the c.m. angle is closer to the edge than the precision of
/// the printed head and the row's Jacobian factor of that particle has a sign,
/// the sign decides (negative on the backward branch). "unknown" where the head
/// or the row's c.m. angle cannot be read as a number.
std::vector<Branch> classify_branches(const Block& block, Particle p);

}  // namespace tamsor::xport
