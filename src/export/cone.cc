#include "export/cone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tamsor::xport {

namespace {

constexpr double deg_per_rad = 180.0 / 3.14159265358979323846;

bool usable(const Field& f) { return f.kind == Field::Kind::number && std::isfinite(f.value); }

// Relative rounding of a positive printed number.
double relative_rounding(const Field& f) { return half_unit(f) / f.value; }

// Degrees of arcsin and arccos, the argument held to [-1, 1].
double asin_deg(double s) { return std::asin(std::clamp(s, -1.0, 1.0)) * deg_per_rad; }
double acos_deg(double c) { return std::acos(std::clamp(c, -1.0, 1.0)) * deg_per_rad; }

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
  const bool is_c = p == Particle::c;
  const Field& m_x = b.rest_energy[is_c ? 2 : 3];
  const Field& e_x = is_c ? b.c_cm_energy : b.d_cm_energy;
  const Field& m_b = b.rest_energy[1];
  const Field& e_b = b.b_cm_energy;
  const Field& p_ab = b.ab_cm_momentum;
  const Field& p_cd = b.cd_cm_momentum;
  for (const Field* f : {&m_x, &e_x, &m_b, &e_b, &p_ab, &p_cd})
    if (!usable(*f)) return cone;
  if (m_b.value <= 0 || e_b.value <= 0 || p_ab.value <= 0 || p_cd.value < 0) return cone;
  cone.known = true;
  // A particle without rest mass moves with the speed of light in every frame.
  if (m_x.value <= 0 || e_x.value <= 0) return cone;

  const double gb_x = p_cd.value / m_x.value;  // (gamma beta)* of X
  const double gb_cm = p_ab.value / m_b.value;  // (gamma beta) of the c.m. system
  const double s = gb_x / gb_cm;
  if (!(s < 1.0)) return cone;
  cone.exists = true;

  // Each printed number may be off by half a unit of its last digit; the
  // relative errors of a product or quotient add up.
  double rel_p_cd = p_cd.value > 0 ? relative_rounding(p_cd) : 0.0;
  double rel_s = rel_p_cd + relative_rounding(p_ab) + relative_rounding(m_x) +
                 relative_rounding(m_b);
  cone.half_angle = asin_deg(s);
  cone.half_angle_error = std::max(cone.half_angle - asin_deg(s * (1 - rel_s)),
                                   asin_deg(s * (1 + rel_s)) - cone.half_angle);

  const double beta_x = p_cd.value / e_x.value;
  const double beta_cm = p_ab.value / e_b.value;
  const double c = -beta_x / beta_cm;
  double rel_c = rel_p_cd + relative_rounding(e_x) + relative_rounding(p_ab) +
                 relative_rounding(e_b);
  cone.edge_cm_angle = acos_deg(c);
  cone.edge_cm_error = std::max(acos_deg(c * (1 + rel_c)) - cone.edge_cm_angle,
                                cone.edge_cm_angle - acos_deg(c * (1 - rel_c)));

  // Laboratory momentum of X at the edge: the component across the beam is
  // p* sin(theta*), the one along it gamma (p* cos(theta*) + beta E*), which at
  // cos(theta*) = -beta*/beta is gamma E* (beta^2 - beta*^2) / beta. The
  // kinetic energy p^2 / (E + m) keeps its digits for slow particles.
  const double gamma_cm = e_b.value / m_b.value;
  const double across2 = p_cd.value * p_cd.value * (1.0 - c * c);
  const double along = gamma_cm * e_x.value * (beta_cm * beta_cm - beta_x * beta_x) / beta_cm;
  const double p2 = across2 + along * along;
  cone.edge_kinetic_energy = p2 / (std::sqrt(p2 + m_x.value * m_x.value) + m_x.value);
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
    if (!cone.exists) {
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
