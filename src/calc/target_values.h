// What a target adds to the results: the beam at the reaction, the particles
// at the detector, the vertex of a measured point, the parts of sigma(Ex).
// Plain values, computed in target_kinematics.h.
#pragma once

#include <optional>
#include <string>

namespace tamsor::calc {

/// The beam from the target's entrance face to the reaction depth.
struct BeamAtReaction {
  double energy_in = 0;        ///< at the entrance face (MeV), as asked for
  double momentum_in = 0;      ///< MeV/c
  double energy = 0;           ///< at the reaction depth: the kinematics' energy
  double straggling_sigma = 0; ///< of the beam's energy there (MeV, one sigma)
  double stopping = 0;         ///< its stopping there, MeV/(mg/cm2)
  double stopping_in = 0;      ///< its stopping at the entrance face
};

/// A particle from the vertex to the detector.
struct ExitPassage {
  double energy_at_vertex = 0;
  std::optional<double> energy_at_detector;  ///< absent when it stops
  double loss = 0;
  double straggling_sigma = 0;
  std::string straggling_by;  ///< "SRIM", "Bohr", "SRIM+Bohr"
  std::string stopped_in;     ///< "target at 0.21 mg/cm2" along the path; empty when it gets out
};

/// The parts of sigma(Ex) of one row, MeV each, and their total.
struct ResolutionBudget {
  double beam_spread = 0, divergence = 0, angle_resolution = 0, energy_resolution = 0;
  std::optional<double> thickness;
  double beam_straggling = 0, c_straggling = 0;
  double total() const;
  double fwhm() const;  ///< 2 sqrt(2 ln 2) total
};

/// What the target adds to one row.
struct TargetRow {
  std::optional<ExitPassage> c, d;
  std::optional<ResolutionBudget> budget;
};

/// What the target adds to a measured point: the beam at the reaction, C
/// back at the vertex, and dEx/dE_beam.
struct TargetPoint {
  double energy_at_reaction = 0;
  std::optional<double> kinetic_c_vertex;
  std::optional<double> d_ex_d_beam;
};

}  // namespace tamsor::calc
