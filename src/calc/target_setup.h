// The target of a request made ready: its stopping tables read, each made
// ready for its particle (A, C, D), the target's areal density from its
// thickness, and the layers C and D cross after it. Owned by the run and
// passed to the computation; every refusal names the option and the file.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/notation.h"
#include "calc/target_options.h"
#include "calc/validate.h"
#include "engine/reaction.h"
#include "stopping/stopping_table.h"
#include "target/target.h"

namespace tamsor::calc {

/// The whole target of a request.
struct TargetSetup {
  /// The tables, owned here: the stopping values of the set-ups point into them.
  std::vector<std::unique_ptr<stopping::StoppingTable>> tables;
  std::string material;
  double areal_density_mg_cm2 = 0;
  double electrons_per_mg = 0;  ///< 0 when no table tells the composition
  /// C's and D's stopping in the target given: their columns are computed.
  bool follows_c = false, follows_d = false;
  /// The whole set-up: the target with the stopping of the beam, of C and
  /// (with D's table) of D in it, C's layers (`--layer`, facing C) and D's
  /// own (`--layer-d`, facing D); C at azimuth 0, D at 180.
  target::Setup setup;
  /// The same without D: the set-up of C's detector for the vertex and the
  /// resolution budget.
  target::Setup for_c;
  /// Notes of tables used for another nuclide at equal velocity.
  std::vector<std::string> notes;
  // The resolution's widths (sigmas).
  bool resolution = false;
  std::optional<WidthTyped> beam_spread, energy_resolution;
  double divergence_deg = 0, angle_resolution_deg = 0;
};

/// The straggling model of a table for the choice: `automatic` takes SRIM's
/// where the table has its straggling column, Bohr's elsewhere.
stopping::StragglingModel straggling_model(StragglingChoice choice, const stopping::StoppingTable& table);

/// Reads the tables of `req` and makes the target ready for the particles of
/// `reaction`; a refusal (status 2) naming the option, the file, its line
/// and the reason.
std::optional<Refusal> set_up_target(const TargetRequest& req, const ReactionNotation& notation,
                                     const Reaction& reaction, TargetSetup& out);

}  // namespace tamsor::calc
