// The channels the tests of the exact kinematics share: rest energies of the
// 2012 table as tamsor-calc takes them (MeV), and a channel, a frame and its
// cones as values.
#pragma once

#include "engine/cm_frame.h"
#include "engine/cone.h"
#include "engine/frame.h"
#include "engine/reaction.h"

namespace tamsor::exact_test {

constexpr double kP = 938.2720483909196, kN = 939.56537814, kD = 1875.6128605409194;
constexpr double kT = 2808.9210059109196, kLi7 = 6533.8327395920305, kBe7 = 6534.183829800775;
constexpr double kC12 = 11174.863767424567, kC13 = 12109.482837174568;
constexpr double kSn132 = 122855.26706808465, kSn133 = 123792.43083308467;
constexpr double kPb208 = 193687.57421119232, kPb206 = 191822.54910119233;

/// The channel a + b -> c + d with Q from the rest energies.
inline Channel channel(double a, double b, double c, double d) {
  Channel ch;
  ch.m = {a, b, c, d};
  ch.q = q_value(ch.m);
  return ch;
}

/// Scattering of a on b, the exit pair the entrance pair (swapped: c is b),
/// D at level_d: Q = -level_d.
inline Channel scattering(double a, double b, bool swapped = false, double level_d = 0) {
  Channel ch;
  ch.m = swapped ? Masses{a, b, b, a + level_d} : Masses{a, b, a, b + level_d};
  ch.level = level_d;
  ch.q = 0 - level_d;
  ch.scattering = true;
  return ch;
}

/// One channel at one projectile kinetic energy: the frame and both cones.
struct At {
  Channel ch;
  CmFrame f;
  Cone c, d;
};
inline At at(const Channel& ch, double t) {
  At x{ch, frame_of(ch, lab_momentum(t, ch.m.a)), {}, {}};
  x.c = cone_of(ch, x.f, Outgoing::c);
  x.d = cone_of(ch, x.f, Outgoing::d);
  return x;
}

}  // namespace tamsor::exact_test
