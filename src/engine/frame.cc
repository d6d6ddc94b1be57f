#include "engine/frame.h"

#include <algorithm>
#include <cmath>

namespace tamsor {

namespace {

// The pair momentum with its first factor, W - m1 - m2 (at least 0), given.
double pair_momentum_above(double w, double m1, double m2, double above) {
  return std::sqrt(above * (w + m1 + m2) * ((w - m1) + m2) * ((w + m1) - m2)) / (2 * w);
}

// a + b as the rounded sum and its rounding error (Knuth's two-sum): the sum
// of both is a + b exactly.
struct TwoSum {
  double sum, error;
};
TwoSum two_sum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  const double a_part = s - b_part;
  return {s, (a - a_part) + (b - b_part)};
}

}  // namespace

double exact_q(const Masses& m) {
  const TwoSum in = two_sum(m.a, m.b), out = two_sum(m.c, m.d);
  return (in.sum - out.sum) + (in.error - out.error);
}

double lab_momentum(double t, double m) { return std::sqrt(t * t + 2 * t * m); }

double pair_momentum(double w, double m1, double m2) {
  return pair_momentum_above(w, m1, m2, std::max(0.0, w - m1 - m2));
}

CmFrame frame_of(const Channel& ch, double p) {
  const Masses& m = ch.m;
  CmFrame f;
  const double e_a = std::sqrt(p * p + m.a * m.a);
  const double s = (m.a * m.a + m.b * m.b) + 2 * m.b * e_a;
  const double w = std::sqrt(s);
  f.lab_momentum = p;
  f.lab_total_energy = e_a + m.b;
  f.cm_energy = w;
  f.cm_beta = p / f.lab_total_energy;
  f.cm_gamma = f.lab_total_energy / w;
  f.ab_cm_momentum = p * m.b / w;
  f.a_cm_energy = std::sqrt(m.a * m.a + f.ab_cm_momentum * f.ab_cm_momentum);
  f.b_cm_energy = std::sqrt(m.b * m.b + f.ab_cm_momentum * f.ab_cm_momentum);
  OutgoingPair& o = f.out;
  o.invariant_s = s;
  if (!ch.scattering) {
    const double above = w - m.c - m.d;
    if (above < tolerance::near_threshold_of_w * w) {
      // Just above the threshold W - m_C - m_D keeps only the digits of W's
      // rounding: (W - m_A - m_B) + Q instead, T_cm = 2 m_B T / (W + m_A + m_B).
      const double t = p * p / (e_a + m.a);
      const double t_cm = 2 * m.b * t / (w + m.a + m.b);
      o.cd_cm_momentum = pair_momentum_above(w, m.c, m.d, std::max(0.0, t_cm + exact_q(m)));
    } else {
      o.cd_cm_momentum = pair_momentum(w, m.c, m.d);
    }
  } else if (ch.level == 0 && ch.level_c == 0 && ch.level_a == 0 && ch.level_b == 0) {
    o.cd_cm_momentum = f.ab_cm_momentum;
  } else {
    const double t = p * p / (e_a + m.a);
    const double t_cm = 2 * m.b * t / (w + m.a + m.b);
    o.cd_cm_momentum = pair_momentum_above(w, m.c, m.d, std::max(0.0, t_cm + ch.q));
  }
  const double pstar = o.cd_cm_momentum;
  o.c_cm_energy = std::sqrt(m.c * m.c + pstar * pstar);
  o.d_cm_energy = std::sqrt(m.d * m.d + pstar * pstar);
  o.c_cm_beta = pstar / o.c_cm_energy;
  o.d_cm_beta = pstar / o.d_cm_energy;
  o.c_cm_gamma = o.c_cm_energy / m.c;
  o.d_cm_gamma = o.d_cm_energy / m.d;
  o.c_cm_beta_gamma = pstar / m.c;
  o.d_cm_beta_gamma = pstar / m.d;
  return f;
}

}  // namespace tamsor
