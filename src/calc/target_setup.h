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
#include "stopping/layer_stack.h"
#include "stopping/stopping_table.h"
#include "target/target.h"

namespace tamsor::calc {

/// One particle's matter after the reaction point: the table of the target
/// for it, and the layers it crosses after the target, each with its table.
struct ParticleMatter {
  std::optional<stopping::StoppingFor> in_target;
  std::vector<stopping::Crossing> layers;  ///< tilt set per angle: across the line of flight
  std::string name;                        ///< "C", "D" for messages
};

/// The whole target of a request.
struct TargetSetup {
  /// The tables, owned here: the StoppingFor values point into them.
  std::vector<std::unique_ptr<stopping::StoppingTable>> tables;
  std::string material;
  double areal_density_mg_cm2 = 0;
  double electrons_per_mg = 0;  ///< 0 when no table tells the composition
  double tilt_deg = 0;
  double depth = 0.5;
  stopping::StoppingFor beam;
  ParticleMatter c, d;
  StragglingChoice straggling = StragglingChoice::automatic;
  /// The set-up of C's detector for the vertex and the resolution budget: the
  /// target with the beam's and C's stopping and C's layers, facing C.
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
