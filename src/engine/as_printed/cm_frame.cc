#include "engine/as_printed/cm_frame.h"

namespace tamsor::printed {

std::optional<CmFrame> frame_at(const Masses& m, double p) {
  const CmMotion cm = cm_motion(p, m.a, m.b);
  const double w = cm.w;
  if (w - m.d - m.c < 0) return std::nullopt;
  CmFrame f;
  f.lab_momentum = p;
  f.lab_total_energy = cm.e_lab;
  f.cm_energy = w;
  f.cm_beta = cm.beta;
  f.cm_gamma = cm.gamma;
  // Energies and momenta of A and B in the c.m. system.
  f.ab_cm_momentum = cm.gamma * (p - cm.beta * cm.e_a);
  f.a_cm_energy = cm.gamma * (cm.e_a - cm.beta * p);
  f.b_cm_energy = w - f.a_cm_energy;
  f.out = outgoing_pair(w, m.c, m.d);
  return f;
}

}  // namespace tamsor::printed
