/*
 * Carries a particle's energy through a list of layers, forwards from the entrance or backwards
 * from the exit. Both walks take each path from path_through at the same theta and phi, and the
 * energy one layer yields is the input of the next, so the list must stand in the order of
 * crossing. The first layer that refuses ends the walk, with its name in the message.
 */
#include "stopping/layer_stack.h"

#include <cmath>

namespace tamsor::stopping {

LossResult<StackPassage> through_layers(const std::vector<Crossing>& layers, double energy_in_mev,
                                        double theta_deg, double phi_deg) {
  StackPassage stack;
  stack.energy_in_mev = energy_in_mev;
  double energy = energy_in_mev;
  double variance = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Crossing& c = layers[i];
    const LossResult<double> path = path_through(c.layer, theta_deg, phi_deg);
    if (auto* e = std::get_if<LossError>(&path))
      return LossError{"layer " + c.layer.name + ": " + e->message};
    LossResult<Passage> passage = pass_through(c.stopping, energy, std::get<double>(path));
    if (auto* e = std::get_if<LossError>(&passage))
      return LossError{"layer " + c.layer.name + ": " + e->message};
    Passage p = std::get<Passage>(passage);
    const LossResult<double> sigma = passage_sigma_mev(c.stopping, c.straggling, c.layer.electrons_per_mg, p);
    if (auto* e = std::get_if<LossError>(&sigma))
      return LossError{"layer " + c.layer.name + ": " + e->message};
    p.straggling_sigma_mev = std::get<double>(sigma);
    p.straggling = c.straggling;
    // Widths add as squares: layers of 0.03 and 0.04 MeV combine to 0.05 MeV.
    variance += p.straggling_sigma_mev * p.straggling_sigma_mev;
    stack.layers.push_back(p);
    // The passage is already stored, so stack.layers ends with the stopping layer. Those behind it
    // are neither computed nor checked.
    if (p.stopped) {
      stack.stopped = true;
      stack.stopped_in = i;
      stack.energy_out_mev = 0;
      stack.straggling_sigma_mev = std::sqrt(variance);
      return stack;
    }
    energy = p.energy_out_mev;
  }
  stack.energy_out_mev = energy;
  stack.straggling_sigma_mev = std::sqrt(variance);
  return stack;
}

LossResult<double> energy_before_layers(const std::vector<Crossing>& layers, double energy_out_mev,
                                        double theta_deg, double phi_deg) {
  double energy = energy_out_mev;
  // The index is unsigned, so it is tested before it is decremented. An empty list skips the loop
  // and returns the energy unchanged.
  for (std::size_t k = layers.size(); k-- > 0;) {
    const Crossing& c = layers[k];
    const LossResult<double> path = path_through(c.layer, theta_deg, phi_deg);
    if (auto* e = std::get_if<LossError>(&path))
      return LossError{"layer " + c.layer.name + ": " + e->message};
    const LossResult<double> before = energy_before(c.stopping, energy, std::get<double>(path));
    if (auto* e = std::get_if<LossError>(&before))
      return LossError{"layer " + c.layer.name + ": " + e->message};
    energy = std::get<double>(before);
  }
  return energy;
}

}  // namespace tamsor::stopping
