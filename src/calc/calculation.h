// What tamsor-calc computes for one reaction: a block per level of C, level of
// D and projectile energy (c.m. parameters, cones, threshold and cone range)
// with a row per requested angle and solution; or the excitation energies of
// measured points.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/kinematics.h"
#include "calc/missing_mass.h"
#include "calc/notation.h"
#include "engine/cm_frame.h"
#include "engine/reaction.h"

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
};

/// The reaction as computed: its notation and masses.
struct ReactionData {
  ReactionNotation notation;
  Reaction reaction;
  std::string mass_source;  ///< the table or particle file the masses came from
};

/// One row: a requested angle and one of its solutions, or the angle alone
/// with a note when no solution reaches it.
struct ResultRow {
  double requested = 0;
  bool reached = false;
  std::string note;
  Branch branch_c = Branch::single, branch_d = Branch::single;
  RowValues v;
  std::optional<double> brho_c, brho_d, tof_c, tof_d;
  std::optional<double> sigma_cm, sigma_lab_c, sigma_lab_d;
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
  ConeOf cone_c, cone_d;
  std::optional<CoulombBarrier> barrier;
  double sommerfeld = 0;
  std::vector<ResultRow> rows;
};

/// The channel of levels level_c of C and level_d of D: the rest energies with
/// both added, and Q with its zero rule.
Channel channel_with(const Reaction& r, double level_c, double level_d);

/// The head of the block of one channel and energy: the channel, threshold,
/// cone range, c.m. frame, cones and barrier, without rows (number 0).
Block compute_block_head(const ReactionData& data, const Request& req, double level_c,
                         double level_d, double energy);

/// The rows of `angles` (of the request's kind) in the block whose head is
/// `block`, appended to `out`: one per solution, or the angle with its note.
void compute_rows(const ReactionData& data, const Request& req, const Block& block,
                  std::span<const double> angles, std::vector<ResultRow>& out);

/// The block of one channel and energy, its rows included (number 0).
Block compute_block(const ReactionData& data, const Request& req, double level_c,
                    double level_d, double energy);

/// One measured point of C with what it gives.
struct MeasuredPoint {
  double energy = 0, level_c = 0, angle = 0, kinetic = 0;
  MissingMass result;
};

}  // namespace tamsor::calc
