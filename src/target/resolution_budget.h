// The budget of the resolution in the excitation energy of D: for a reaction,
// a level, a beam energy and lab angles of C, what each source of spread
// contributes to sigma(Ex) of the spectrum reconstructed at the set-up's
// reaction depth, each term and the total in quadrature.
//
// Every input width is one standard deviation (sigma, not FWHM), in MeV and
// degrees. The terms, for each solution at each lab angle:
//   beam energy spread     |dEx/dE_beam| sigma_E, the beam's energy before
//                          the target (through S(E_depth) / S(E_beam));
//   beam divergence        |dEx/dtheta|_T_C| sigma_div: the beam's direction
//                          in the horizontal plane changes the reaction angle
//                          but not C's path to the detector;
//   detector angle         |dEx/dtheta_measured| sigma_theta: the angle
//                          measured wrongly changes the kinematics and the
//                          path C is taken back along;
//   detector energy        |dEx/dT_measured| sigma_T;
//   target thickness       the reaction depth uniform over the target, every
//                          event reconstructed at the set-up's depth: the
//                          standard deviation over the depth of the
//                          reconstructed Ex, sqrt(integral (Ex(f) - <Ex>)^2
//                          df) over the fraction f from 0 to 1, by
//                          Gauss-Legendre quadrature on `depth_nodes` points
//                          (not a derivative times a width: the reconstructed
//                          Ex is not linear in the depth, and for a uniform
//                          depth it is its spread that counts);
//   beam straggling        |dEx/dE|_depth| sigma_beam, the beam's straggling
//                          from the front face to the set-up's depth;
//   C straggling           |dEx/dT_measured| sigma_C, C's straggling from the
//                          set-up's depth to the detector.
// The total is the root of the sum of the squares; FWHM = 2 sqrt(2 ln 2) sigma.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lab_angles.h"
#include "engine/reaction.h"
#include "target/target.h"

namespace tamsor::target {

/// The widths of the experiment, each one sigma.
struct BudgetInputs {
  double beam_energy_sigma_mev = 0;
  double beam_divergence_sigma_deg = 0;
  double detector_angle_sigma_deg = 0;
  double detector_energy_sigma_mev = 0;
  /// Gauss-Legendre points over the depth for the target's thickness.
  int depth_nodes = 16;
};

/// The terms of the budget, in the order of `BudgetRow::sigma`.
enum class BudgetTerm {
  beam_energy,
  beam_divergence,
  detector_angle,
  detector_energy,
  target_thickness,
  beam_straggling,
  c_straggling,
};
inline constexpr std::size_t budget_terms = 7;

/// "beam energy spread", "beam divergence", ...
std::string_view budget_term_name(BudgetTerm t);

/// 2 sqrt(2 ln 2), FWHM per sigma of a Gaussian.
inline constexpr double fwhm_per_sigma = 2.3548200450309493;

/// One solution at one lab angle. `error` set: no budget there (the angle
/// outside C's cone, C stopped before the detector at the set-up's depth or
/// at a depth of the target, a table's range), and no terms are given.
struct BudgetRow {
  double lab_angle_deg = 0;
  Branch branch = Branch::single;
  std::optional<std::string> error;
  double c_energy_at_vertex_mev = 0;
  double c_energy_at_detector_mev = 0;
  double d_ex_d_beam = 0;             ///< MeV/MeV, beam before the target
  double d_ex_d_theta_kinematic = 0;  ///< MeV/deg at fixed T_C at the vertex
  double d_ex_d_theta_measured = 0;   ///< MeV/deg, the paths included
  double d_ex_d_t_measured = 0;       ///< MeV/MeV
  double beam_straggling_sigma_mev = 0, c_straggling_sigma_mev = 0;
  std::array<double, budget_terms> sigma{};  ///< each term's sigma(Ex) (MeV)
  double total_sigma_mev = 0;
  double total_fwhm_mev = 0;
  double term(BudgetTerm t) const { return sigma[static_cast<std::size_t>(t)]; }
};

/// The budget at each lab angle of C (one row per solution, the forward one
/// first inside a cone; a row with its error for an angle outside the cone),
/// for the channel `ch` of the level, its ground-state masses `ground` (the
/// masses the spectrum is reconstructed with: m.d the ground state of D), the
/// beam entering the target with `beam_energy_mev`. Refused when the beam
/// cannot reach the set-up's depth (its table, an edge-on target, stopped).
stopping::LossResult<std::vector<BudgetRow>> resolution_budget(
    const Channel& ch, const Masses& ground, const Setup& setup, double beam_energy_mev,
    std::span<const double> lab_angles_deg, const BudgetInputs& inputs);

}  // namespace tamsor::target
