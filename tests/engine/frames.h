// What the engine tests build their inputs from and compare with: the round
// masses of the test support, a channel and a frame as values, and
// the kinematics of A on B at rest from the invariant S, written out here on its
// own so that the engine is checked against forms it does not use.
#pragma once

#include <cmath>
#include <optional>

#include "engine/as_printed/cm_frame.h"
#include "engine/reaction.h"
#include "support/invented_reaction.h"

namespace tamsor::engine_test {

// The round masses and the closed-form threshold every kinematics test shares.
using test_support::closed_threshold;
using test_support::kA7;
using test_support::kBe7;
using test_support::kDeg;
using test_support::kMevPerU;
using test_support::kN;
using test_support::kP;
using test_support::kPi;
using test_support::kQ7;

/// The channel of rest energies a + b -> c + d (MeV), its Q-value as the engine
/// takes it.
inline Channel channel(double a, double b, double c, double d, double level = 0) {
  Channel ch;
  ch.level = level;
  ch.m = Masses{a, b, c, d};
  ch.q = q_value(ch.m);
  return ch;
}

/// The engine's frame of projectile kinetic energy t (MeV); the test fails
/// where there is none.
inline CmFrame frame_of(const Channel& ch, double t) {
  const std::optional<CmFrame> f = printed::frame_at(ch.m, printed::projectile_momentum(t, ch.m.a));
  return f ? *f : CmFrame{};
}

/// The c.m. system of A (kinetic energy t) on B at rest, from S = m_A^2 + m_B^2
/// + 2 m_B E_A, and the laboratory quantities of C and D at a c.m. angle th of C.
struct Invariant {
  double ma, mb, mc, md;
  double pa, ea, s, w, beta, gamma;
  double ea_cm, eb_cm, pab_cm, ec, ed, p;  // c.m. energies of A, B, C, D; momenta

  double beta_c() const { return p / ec; }
  double beta_d() const { return p / ed; }
  /// Along and across the beam, in the laboratory, of a particle of c.m. energy
  /// e emitted at c.m. angle th (C: e = ec, th; D: e = ed, pi - th).
  double along(double e, double th) const { return gamma * (p * std::cos(th) + beta * e); }
  double lab_momentum(double e, double th) const { return std::hypot(along(e, th), p * std::sin(th)); }
  /// Laboratory angle in degrees, 0..180.
  double lab_angle(double e, double th) const {
    return std::atan2(p * std::sin(th), along(e, th)) / kDeg;
  }
  /// cos(lab) for cos(c.m.) = x.
  double lab_cos(double e, double x) const {
    double a = gamma * (p * x + beta * e), across = p * std::sqrt(1 - x * x);
    return a / std::hypot(a, across);
  }
  /// dOmega_lab/dOmega_cm in closed form: gamma (1 + beta e / p* cos th) (p* / p_lab)^3.
  double jacobian(double e, double th) const {
    double r = p / lab_momentum(e, th);
    return gamma * (1 + beta * e / p * std::cos(th)) * r * r * r;
  }
  /// d cos(lab) / d cos(c.m.) by central differences.
  double jacobian_by_difference(double e, double th, double h = 1e-7) const {
    double x = std::cos(th);
    return (lab_cos(e, x + h) - lab_cos(e, x - h)) / (2 * h);
  }
  /// The forward cone of C: tan(phi) = 1 / (gamma sqrt(g^2 - 1)), g = beta / beta_C*,
  /// reached at the c.m. angle cos(th_e) = -1/g (both in degrees).
  double half_angle() const {
    double g = beta / beta_c();
    return std::atan(1 / (gamma * std::sqrt(g * g - 1))) / kDeg;
  }
  double edge() const { return std::acos(-beta_c() / beta) / kDeg; }
};

inline Invariant invariant(double ma, double mb, double mc, double md, double t) {
  Invariant f{};
  f.ma = ma, f.mb = mb, f.mc = mc, f.md = md;
  f.ea = t + ma;
  f.pa = std::sqrt(t * (t + 2 * ma));
  f.s = ma * ma + mb * mb + 2 * mb * f.ea;
  f.w = std::sqrt(f.s);
  f.beta = f.pa / (f.ea + mb);
  f.gamma = (f.ea + mb) / f.w;
  f.ea_cm = (f.s + ma * ma - mb * mb) / (2 * f.w);
  f.eb_cm = (f.s + mb * mb - ma * ma) / (2 * f.w);
  f.pab_cm = f.pa * mb / f.w;
  f.ec = (f.s + mc * mc - md * md) / (2 * f.w);
  f.ed = (f.s + md * md - mc * mc) / (2 * f.w);
  double lambda = (f.s - (mc + md) * (mc + md)) * (f.s - (mc - md) * (mc - md));
  f.p = std::sqrt(std::fmax(lambda, 0.0)) / (2 * f.w);
  return f;
}

inline Invariant invariant(const Channel& ch, double t) {
  return invariant(ch.m.a, ch.m.b, ch.m.c, ch.m.d, t);
}

}  // namespace tamsor::engine_test
