// A particle through a stack of layers, each with its own table for the
// particle: the passage through each in turn, and the straggling combined in
// quadrature along the path.
#pragma once

#include <vector>

#include "stopping/layer.h"
#include "stopping/straggling.h"

namespace tamsor::stopping {

/// One layer of a stack and the table (made ready for the particle) that
/// gives its stopping; the straggling model asked for it.
struct Crossing {
  Layer layer;
  StoppingFor stopping;
  StragglingModel straggling = StragglingModel::bohr;
};

/// The particle after the stack: each layer's passage (up to the one it
/// stopped in), the energy out, and the energy straggling of all layers
/// combined in quadrature, sqrt(sum of the layers' sigma^2).
struct StackPassage {
  std::vector<Passage> layers;
  double energy_in_mev = 0;
  double energy_out_mev = 0;  ///< 0 when stopped
  bool stopped = false;
  std::size_t stopped_in = 0;  ///< index of the layer it stopped in
  double straggling_sigma_mev = 0;
  double loss() const { return energy_in_mev - energy_out_mev; }
};

/// The particle entering the first layer with `energy_in_mev` at lab angles
/// (theta, phi) (geometry in layer.h) and crossing the layers in order.
/// Refused where a layer refuses (a table's range, a direction parallel to
/// a layer, Bohr asked for a layer with no electrons per mg, SRIM's model for
/// a table with no straggling column).
LossResult<StackPassage> through_layers(const std::vector<Crossing>& layers, double energy_in_mev,
                                        double theta_deg, double phi_deg);

/// The energy at the entrance of the first layer of a particle measured
/// with `energy_out_mev` behind the last: the layers crossed backwards with
/// energy_before. Refused where a layer refuses.
LossResult<double> energy_before_layers(const std::vector<Crossing>& layers, double energy_out_mev,
                                        double theta_deg, double phi_deg);

}  // namespace tamsor::stopping
