#include "export/cone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/cm_frame.h"
#include "engine/cone.h"
#include "engine/frame.h"
#include "engine/reaction.h"
#include "engine/row.h"

namespace tamsor::xport {

namespace {

bool usable(const Field& f) { return f.kind == Field::Kind::number && std::isfinite(f.value); }

// The printed fields of the head that tell the incident energy: each grows
// with the incident momentum p.
enum class Gauge { lab_energy, lab_momentum, cm_energy, invariant_s, cd_cm_momentum };
constexpr Gauge gauges[] = {Gauge::lab_energy, Gauge::lab_momentum, Gauge::cm_energy,
                            Gauge::invariant_s, Gauge::cd_cm_momentum};

const Field& printed(const Block& b, Gauge g) {
  switch (g) {
    case Gauge::lab_energy: return b.lab_energy;
    case Gauge::lab_momentum: return b.lab_momentum;
    case Gauge::cm_energy: return b.cm_energy;
    case Gauge::invariant_s: return b.invariant_s;
    case Gauge::cd_cm_momentum: return b.cd_cm_momentum;
  }
  return b.lab_energy;
}

// The channel of the printed rest energies, as the engine takes it.
Channel channel_of(const Masses& m) {
  Channel ch;
  ch.m = m;
  ch.q = q_value(m);
  return ch;
}

// The engine's frame of the rest energies m at the incident momentum p;
// nothing below the threshold (W < m_C + m_D).
std::optional<CmFrame> frame_at_momentum(const Masses& m, double p) {
  const CmFrame f = frame_of(channel_of(m), p);
  if (!(f.cm_energy >= m.c + m.d)) return std::nullopt;
  return f;
}

// The value of W, S or p* in the engine's frame.
double in_frame(const CmFrame& f, Gauge g) {
  return g == Gauge::cm_energy ? f.cm_energy
         : g == Gauge::invariant_s ? f.out.invariant_s
                                   : f.out.cd_cm_momentum;
}

// The incident momentum at which the gauge g has the value v for the rest
// energies m. The lab energy and momentum give it at once; W, S and p* by
// bisection on p over [0, hi], hi doubled (at most 200 times) from `start`
// until the engine's frame there gives at least v. A trial below the threshold
// (no frame) or with less than v keeps the upper half, any other the lower
// half; the search stops when the midpoint is no longer between the ends (they
// are neighbouring doubles), after at most 2000 steps, and returns the upper
// end. Nothing when v is no positive number or the doubling runs out.
std::optional<double> momentum_for(const Masses& m, Gauge g, double v, double start) {
  if (!(v > 0) || !std::isfinite(v)) return std::nullopt;
  if (g == Gauge::lab_energy) return lab_momentum(v, m.a);
  if (g == Gauge::lab_momentum) return v;
  auto reaches = [&](double p) {
    const std::optional<CmFrame> f = frame_at_momentum(m, p);
    return f && in_frame(*f, g) >= v;
  };
  double hi = start;
  for (int doublings = 0; !reaches(hi); ++doublings) {
    if (doublings == 200 || !std::isfinite(hi)) return std::nullopt;
    hi *= 2;
  }
  double lo = 0;
  for (int step = 0; step < 2000; ++step) {
    const double p = (lo + hi) / 2;
    if (!(p > lo && p < hi)) break;
    if (reaches(p)) hi = p;
    else lo = p;
  }
  return hi;
}

// What the cones are computed on: the rest energies and the gauge that bounds
// the incident momentum best, each as printed, with half a unit of its last
// digit, and the momentum it gives.
struct HeadInputs {
  std::array<double, 4> masses{};  // A, B, C, D (MeV)
  std::array<double, 4> mass_rounding{};
  Gauge gauge = Gauge::lab_momentum;
  double value = 0, rounding = 0;
  double start = 1;  // where the bisections of momentum_for start
  double p = 0;

  Masses rest_energies() const { return {masses[0], masses[1], masses[2], masses[3]}; }
};

std::optional<HeadInputs> inputs_of(const Block& b) {
  HeadInputs in;
  for (std::size_t k = 0; k < 4; ++k) {
    const Field& f = b.rest_energy[k];
    if (!usable(f) || f.value < 0) return std::nullopt;
    in.masses[k] = f.value;
    in.mass_rounding[k] = half_unit(f);
  }
  if (!(in.masses[1] > 0)) return std::nullopt;
  const Masses m = in.rest_energies();
  if (usable(b.lab_momentum)) in.start = std::fabs(b.lab_momentum.value) + 1;

  // Each gauge bounds the momentum to half a unit of its last digit over its
  // growth with p; the printed lab energy and momentum often bound it worse
  // near a threshold than p*, in exponent form worse than W or S.
  double best = HUGE_VAL;
  for (Gauge g : gauges) {
    const Field& f = printed(b, g);
    if (!usable(f)) continue;
    const std::optional<double> p = momentum_for(m, g, f.value, in.start);
    if (!p) continue;
    const double h = half_unit(f);
    double bound = HUGE_VAL;
    if (g == Gauge::lab_energy) {
      bound = (lab_momentum(f.value + h, m.a) - lab_momentum(f.value - h, m.a)) / 2;
    } else if (g == Gauge::lab_momentum) {
      bound = h;
    } else {
      const double step = 1e-7 * *p;
      const std::optional<CmFrame> at = frame_at_momentum(m, *p),
                                   above = frame_at_momentum(m, *p + step);
      const double slope = at && above ? (in_frame(*above, g) - in_frame(*at, g)) / step : 0;
      if (slope > 0 && std::isfinite(slope)) bound = h / slope;
    }
    if (bound < best) {
      best = bound;
      in.gauge = g;
      in.value = f.value;
      in.rounding = h;
      in.p = *p;
    }
  }
  if (!(best < HUGE_VAL)) return std::nullopt;
  return in;
}

// The engine's cone of x for the rest energies m and the incident momentum p,
// with the laboratory kinetic energy of x at its edge; nothing where the
// energy does not reach the rest energies of C and D.
struct EngineCone {
  tamsor::Cone cone;
  double edge_kinetic_energy = 0;
};
std::optional<EngineCone> engine_cone(const Masses& m, std::optional<double> p, Outgoing x) {
  if (!p) return std::nullopt;
  const std::optional<CmFrame> f = frame_at_momentum(m, *p);
  if (!f) return std::nullopt;
  const Channel ch = channel_of(m);
  EngineCone out;
  out.cone = tamsor::cone_of(ch, *f, x);
  if (out.cone.kind != ConeKind::every_angle) {
    const tamsor::Cone c = tamsor::cone_of(ch, *f, Outgoing::c), d = tamsor::cone_of(ch, *f, Outgoing::d);
    const double edge = out.cone.edge_cm_deg;
    const RowValues v = row_at(ch, *f, c, d, cm_angle_deg(x == Outgoing::c ? edge : 180 - edge));
    out.edge_kinetic_energy = x == Outgoing::c ? v.t_c : v.t_d;
  }
  return out;
}

// The limits a cone tends to where it is lost: at the threshold (p* = 0) the
// half angle shrinks to 0 with the edge at 90 degrees; where the particle gets
// as fast in the c.m. system as the c.m. system, the half angle opens to 90
// with the edge at 180.
constexpr double threshold_half_angle = 0, threshold_edge = 90;
constexpr double equal_speeds_half_angle = 90, equal_speeds_edge = 180;

}  // namespace

double half_unit(const Field& f) {
  if (f.kind != Field::Kind::number) return 0.0;
  std::string t = f.export_text();
  std::size_t e = t.find_first_of("Ee");
  std::string mantissa = t.substr(0, e);
  int exponent = e == std::string::npos ? 0 : std::atoi(t.c_str() + e + 1);
  std::size_t point = mantissa.find('.');
  int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

Cone cone_of(const Block& b, Particle p) {
  Cone cone;
  const std::optional<HeadInputs> in = inputs_of(b);
  if (!in) return cone;
  const Outgoing x = p == Particle::c ? Outgoing::c : Outgoing::d;
  const std::optional<EngineCone> nominal = engine_cone(in->rest_energies(), in->p, x);
  if (!nominal) return cone;
  cone.known = true;
  if (nominal->cone.kind == ConeKind::every_angle) return cone;
  cone.exists = true;
  cone.hemisphere = nominal->cone.kind == ConeKind::hemisphere;
  cone.half_angle = nominal->cone.half_angle_deg;
  cone.edge_cm_angle = nominal->cone.edge_cm_deg;
  cone.edge_kinetic_energy = nominal->edge_kinetic_energy;

  // Each of the five printed numbers moved by its rounding either way, the
  // momentum found again from the gauge: the largest change each makes, added
  // up. A cone lost on the way counts as the limit it tends to there.
  for (std::size_t input = 0; input < 5; ++input) {
    double half = 0, edge = 0;
    for (double sign : {-1.0, 1.0}) {
      HeadInputs moved = *in;
      if (input < 4)
        moved.masses[input] = std::max(0.0, in->masses[input] + sign * in->mass_rounding[input]);
      else
        moved.value += sign * in->rounding;
      const Masses m = moved.rest_energies();
      const std::optional<EngineCone> c =
          engine_cone(m, momentum_for(m, moved.gauge, moved.value, moved.start), x);
      double moved_half = threshold_half_angle, moved_edge = threshold_edge;
      if (c && c->cone.kind == ConeKind::every_angle) {
        moved_half = equal_speeds_half_angle;
        moved_edge = equal_speeds_edge;
      } else if (c) {
        moved_half = c->cone.half_angle_deg;
        moved_edge = c->cone.edge_cm_deg;
      }
      half = std::max(half, std::fabs(moved_half - cone.half_angle));
      edge = std::max(edge, std::fabs(moved_edge - cone.edge_cm_angle));
    }
    cone.half_angle_error += half;
    cone.edge_cm_error += edge;
  }
  return cone;
}

std::string cone_text(const Cone& cone) {
  if (!cone.known || !cone.exists) return {};
  int decimals = 3;
  while (decimals > 0 && cone.half_angle_error > 0.5 * std::pow(10.0, -decimals)) --decimals;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, cone.half_angle);
  return text;
}

std::string branch_name(Branch b) {
  switch (b) {
    case Branch::single: return "single";
    case Branch::forward: return "forward";
    case Branch::backward: return "backward";
    case Branch::unknown: break;
  }
  return "";
}

std::vector<Branch> classify_branches(const Block& block, Particle p) {
  const Cone cone = cone_of(block, p);
  std::vector<Branch> out;
  out.reserve(block.rows.size());
  for (const Row& r : block.rows) {
    if (!cone.known) {
      out.push_back(Branch::unknown);
      continue;
    }
    if (!cone.exists || cone.hemisphere) {
      out.push_back(Branch::single);
      continue;
    }
    if (!usable(r.cm_angle_c)) {
      out.push_back(Branch::unknown);
      continue;
    }
    double cm = p == Particle::c ? r.cm_angle_c.value : 180.0 - r.cm_angle_c.value;
    double distance = cm - cone.edge_cm_angle;
    Branch side = distance > 0 ? Branch::backward : Branch::forward;
    // The printed c.m. angle has two decimals.
    if (std::fabs(distance) <= cone.edge_cm_error + half_unit(r.cm_angle_c)) {
      const Field* j = p == Particle::c ? &r.jacobian_c
                                        : (r.jacobian_d ? &*r.jacobian_d : nullptr);
      if (j && usable(*j) && j->value != 0)
        side = j->value < 0 ? Branch::backward : Branch::forward;
    }
    out.push_back(side);
  }
  return out;
}

}  // namespace tamsor::xport
