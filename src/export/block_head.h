// What the head of a result block tells about the incident energy and the
// state of D: the key that makes blocks one curve, and the incident energy to
// the digits the head carries.
//
// From 10000 MeV on the head prints the incident lab energy in exponent form
// with four significant digits (1.000E+04 for 10000, 10001 and 10002 MeV).
// The c.m. total energy W and the invariant S = W^2 keep more: with the target
// B at rest, S = m_A^2 + m_B^2 + 2 m_B (T + m_A), so
//   T = (S - m_A^2 - m_B^2) / (2 m_B) - m_A.
// S is printed with seven significant digits, W with four decimals: for p on
// 12C at 10 GeV, S gives T to 0.0022 MeV and W (S = W * W) to 0.00009 MeV.
#pragma once

#include <string>

#include "export/results_reader.h"

namespace tamsor::xport {

/// The incident lab energy of a block, from the field of the head that bounds
/// it best.
struct IncidentEnergy {
  enum class Source {
    none,          // no usable field: the energy is not known
    printed,       // the incident lab energy as printed (every fixed form)
    total_energy,  // worked out from the c.m. total energy W
    invariant_s,   // worked out from S
  };
  Source source = Source::none;
  std::string text;    // "1.9000" as printed, "10001.000" worked out; "" when not known
  double value = 0.0;  // the value of `text`; NaN when not known
  double error = 0.0;  // bound from the rounding of the printed fields used (MeV)
};

/// The printed incident lab energy where its last digit is the finest bound
/// (every energy below 10000 MeV), else T from W or from S and the rest
/// energies of A and B, whichever of the two has the smaller bound, written
/// with the decimals that bound allows (at most four; in exponent form with
/// the digits it allows when not even the units are known).
IncidentEnergy incident_energy(const Block& block);

/// What the head of a block prints about the incident energy (lab energy and
/// momentum, c.m. total energy W, S) and the state of D (its mass in MeV and
/// in u, the excited-state record), with the reaction title: blocks with the
/// same key are the same level and energy of one reaction, computed for
/// another set of angles. 10000 and 10001 MeV differ in S and W; a level too
/// low for the excited-state record (below 0.316 keV) differs from the ground
/// state in the mass of D.
std::string head_key(const Block& block);

}  // namespace tamsor::xport
