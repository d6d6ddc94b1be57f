// What tamsor-calc computes for one reaction: a block per level of C, level of
// D and projectile energy (c.m. parameters, cones, threshold and cone range)
// with a row per requested angle and solution; or the excitation energies of
// measured points.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/notation.h"
#include "engine/cm_convention.h"
#include "calc/target_values.h"
#include "engine/cm_frame.h"
#include "engine/cone.h"
#include "engine/cone_energies.h"
#include "engine/coulomb.h"
#include "engine/exit_channel.h"
#include "engine/lab_angles.h"
#include "engine/missing_mass.h"
#include "engine/reaction.h"
#include "engine/row.h"

namespace tamsor::calc {

/// Which particle's angle the rows are asked for.
enum class AngleKind { lab_c, cm_c, lab_d };

/// The request: everything of the command line that the numbers depend on.
struct Request {
  std::vector<double> energies;          ///< projectile kinetic energies (MeV)
  std::vector<double> levels_d{0.0};     ///< excitation energies of D (MeV)
  std::vector<double> levels_c{0.0};     ///< excitation energies of C (MeV)
  AngleKind angle_kind = AngleKind::lab_c;
  std::vector<double> angles;            ///< degrees, 0 to 180
  std::optional<int> charge_c, charge_d; ///< charge states (e); absent: neutral
  std::optional<double> flight_path;     ///< metres
  bool rutherford = false;
  /// Excitation energies (MeV) of the projectile (an isomeric beam) and of
  /// the target, added to their masses; absent: the ground state, no column.
  std::optional<double> level_a, level_b;
  /// The charge state (e) of the beam for its magnetic rigidity; absent: none.
  std::optional<int> charge_a;
  /// Several charge states of C or of D, a rigidity column for each (then
  /// charge_c or charge_d is absent); empty for one state or none.
  std::vector<int> charge_states_c, charge_states_d;
  // The questions asked backwards and where c.m. angles are measured from.
  CmConvention cm_convention = CmConvention::beam;
  /// The c.m. kinetic energy of each energy (MeV), given with --ecm,
  /// --compound-ex or --beam-from-c (a column of the block); empty otherwise.
  std::vector<double> cm_kinetic;
  /// The excitation energy of the compound nucleus of each energy (--compound-ex).
  std::vector<double> compound_ex;
  std::string compound;  ///< the compound nucleus's name
  /// --beam-from-c: one block per beam energy found for a measured point of C.
  struct BeamBlock {
    double level_c = 0, level_d = 0, energy = 0, cm_kinetic = 0;
    double cm_angle_c = 0;             ///< from the beam (deg)
    double lab_angle = 0, kinetic = 0; ///< the measured point
    int solution = 1, solutions = 1;
  };
  std::vector<BeamBlock> beam_blocks;
  /// A target is given (the columns it adds), with C's and D's tables, with the budget.
  bool target = false, target_c = false, target_d = false, resolution = false;
};

/// The entrance levels of a request (0 for the ground states).
inline EntranceLevels entrance_levels(const Request& req) {
  return {req.level_a.value_or(0.0), req.level_b.value_or(0.0)};
}

/// The reaction as computed: its notation and masses.
struct ReactionData {
  ReactionNotation notation;
  Reaction reaction;
  std::string mass_source;  ///< the table or particle file the masses came from
};

/// One row: a requested angle and one of its solutions, or the angle alone
/// with a note when no solution reaches it. A particle at rest in the
/// laboratory has no lab angle and no Jacobian (absent in `v`), with a note.
struct ResultRow {
  double requested = 0;
  bool reached = false;
  std::string note;
  Branch branch_c = Branch::single, branch_d = Branch::single;
  RowValues v;
  std::optional<double> brho_c, brho_d, tof_c, tof_d;
  std::optional<double> sigma_cm, sigma_lab_c, sigma_lab_d;
  /// The rigidities at the charge states of Request::charge_states_c and _d, in their order.
  std::vector<double> brho_c_states, brho_d_states;
  /// With a target: C and D to the detector, the resolution budget.
  std::optional<TargetRow> target;
};

/// One level of C, level of D and projectile energy.
struct Block {
  int number = 0;
  double level_c = 0, level_d = 0;
  Channel ch;
  double threshold = 0;  ///< 0 without one (Q >= 0)
  std::vector<EnergyRange> cone_ranges_c;
  double energy = 0, momentum = 0;
  bool below_threshold = false;
  std::optional<CmFrame> frame;
  Cone cone_c, cone_d;
  std::optional<CoulombBarrier> barrier;
  double sommerfeld = 0;
  /// The beam's magnetic rigidity (T m) at Request::charge_a.
  std::optional<double> brho_a;
  /// With a target: the beam from the entrance face to the reaction (`energy`
  /// is then the energy at the reaction).
  std::optional<BeamAtReaction> beam;
  /// The rows, where the caller keeps them with the head (compute_rows).
  std::vector<ResultRow> rows;
  /// The c.m. kinetic energy and the compound's level the energy was asked
  /// with; the measured point of C a beam energy was found from.
  std::optional<double> cm_kinetic, compound_ex;
  std::optional<Request::BeamBlock> measured;
};

/// The block head of one channel and energy (number 0): the frame, the cones,
/// the threshold, the cone ranges of C and the barrier; no rows.
Block compute_block(const ReactionData& data, const Request& req, double level_c,
                    double level_d, double energy);

/// The rows of the angles `angles` (a part of the request's angles, in their
/// order) for the block head `block`, appended to `rows`: one per solution of
/// each angle, or the angle with a note where none reaches it.
void compute_rows(const ReactionData& data, const Request& req, const Block& block,
                  std::span<const double> angles, std::vector<ResultRow>& rows);

/// What a measured point gives, with the reason a point none reaches has, or
/// the note of one below the ground state of D.
struct PointResult : MissingMass {
  std::string reason;
};

/// The missing mass of the point (theta_deg, t_c) of C at projectile energy t
/// for the rest energies m (m.d the ground state of D), with its reason.
PointResult missing_mass_point(const Masses& m, double t, double theta_deg, double t_c);

/// One measured point of C with what it gives.
struct MeasuredPoint {
  double energy = 0, level_c = 0, angle = 0, kinetic = 0;
  PointResult result;
  /// With a target: the vertex (kinetic is then the energy measured at the detector).
  std::optional<TargetPoint> target = std::nullopt;
};

}  // namespace tamsor::calc
