// The target an experiment puts in the beam, as values: the target's own layer
// with the stopping of each particle in it, the depth at which the reaction
// happens, and the layers a reaction product crosses after the target on its
// way into the detector (a dead layer, a foil), each with the stopping of each
// particle in it.
//
// Geometry (the same as stopping/layer.h). The beam runs along +z and enters
// the target through its front face. The target's normal lies in the
// horizontal plane (x, z), tilted from the beam by `layer.tilt_deg` towards
// +x. The detector of C lies in the horizontal plane: C leaves at its lab
// angle theta and the azimuth `azimuth_c_deg` (0: on the +x side, towards
// which the normal is tilted; 180: on the other side). D leaves opposite to C
// about the beam, at azimuth azimuth_c_deg + 180. The reaction depth is
// measured along the target's normal from its front face.
//
// Stopping tables are not owned: a `stopping::StoppingFor` points at its
// table, which must outlive the values here.
#pragma once

#include <optional>
#include <vector>

#include "stopping/layer.h"
#include "stopping/stopping_interpolation.h"
#include "stopping/straggling.h"

namespace tamsor::target {

/// The stopping of one particle in one layer, made ready for that particle,
/// and the straggling model asked for it.
struct ParticleStopping {
  stopping::StoppingFor stopping;
  stopping::StragglingModel straggling = stopping::StragglingModel::bohr;
};

/// The target: its layer (areal density along the normal, electrons per mg,
/// tilt) and the stopping of the beam A, of C and, when D is to be followed,
/// of D in it.
struct Target {
  stopping::Layer layer;
  ParticleStopping beam;
  ParticleStopping c;
  std::optional<ParticleStopping> d;
};

/// Where in the thickness the reaction happens: the fraction of the target's
/// areal density (along its normal) in front of the reaction point, 0 at the
/// front face, 1 at the back face.
struct ReactionDepth {
  double fraction = 0.5;
  static constexpr ReactionDepth front() { return {0}; }
  static constexpr ReactionDepth middle() { return {0.5}; }
  static constexpr ReactionDepth back() { return {1}; }
};

/// How a layer after the target is placed. `beam_frame`: its normal tilted
/// from the beam by `layer.tilt_deg` in the horizontal plane, as the target's
/// (a foil across the beam line); `facing`: its normal along the particle's
/// line, whatever the angle (the entrance window or dead layer of a detector
/// that faces the target), so that the path is the areal density itself.
enum class Placement { beam_frame, facing };

/// One layer between the target and the detector, with the stopping of C and
/// (when D is followed) of D in it.
struct FurtherLayer {
  stopping::Layer layer;
  Placement placement = Placement::facing;
  ParticleStopping c;
  std::optional<ParticleStopping> d;
};

/// A whole set-up: the target, the reaction depth, the further layers in
/// the order C (and D) crosses them, and the azimuth of C's detector. When
/// D's detector stands behind other matter than C's, `layers_d` holds D's
/// own layers in the order it crosses them (each with D's stopping in `d`;
/// their `c` is not used), and D crosses those instead of `layers`; an empty
/// `layers_d` is a detector of D with nothing in front of it.
struct Setup {
  Target target;
  ReactionDepth depth;
  std::vector<FurtherLayer> layers;
  std::optional<std::vector<FurtherLayer>> layers_d;
  double azimuth_c_deg = 0;

  /// The layers D crosses after the target.
  const std::vector<FurtherLayer>& layers_of_d() const { return layers_d ? *layers_d : layers; }

  /// D is followed only where every layer it crosses has its stopping.
  bool follows_d() const {
    if (!target.d) return false;
    for (const FurtherLayer& l : layers_of_d())
      if (!l.d) return false;
    return true;
  }
};

}  // namespace tamsor::target
