/*
 * Turns a thickness in any of four units into mg/cm2, finds the electrons per mg of a material,
 * and gives the path length of a tilted crossing. layer_of chains the first two into a Layer,
 * whose areal density and tilt path_through later hands to path_along. The functions share no
 * state. Refused input comes back as a LossError that says what was wrong, and layer_of puts the
 * layer's name in front of an error it passes up.
 */
#include "stopping/layer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace tamsor::stopping {

namespace {

std::string number(double v) {
  char s[32];
  // Nine significant digits need at most 16 characters and the terminator, as in -1.23456789e-300,
  // so the buffer never cuts a number short.
  std::snprintf(s, sizeof s, "%.9g", v);
  return s;
}

/// The atomic mass unit in mg.
constexpr double u_mg = 1.66053906660e-21;
/// Below this |n . d| a particle runs parallel to the layer.
constexpr double parallel_cosine = 1e-9;

double radians(double deg) { return deg * (std::numbers::pi / 180); }

}  // namespace

LossResult<double> areal_density_mg_cm2(const Thickness& thickness,
                                        std::optional<double> density_g_cm3,
                                        const StoppingTable* table) {
  // The isfinite test is needed beside the sign test because a NaN compares false with 0 and would
  // pass that one. Zero is allowed.
  if (!std::isfinite(thickness.value) || thickness.value < 0)
    return LossError{"the thickness " + number(thickness.value) +
                     " is not a finite non-negative number"};
  switch (thickness.unit) {
    case ThicknessUnit::mg_cm2:
      return thickness.value;
    case ThicknessUnit::ug_cm2:
      return thickness.value / 1000;
    case ThicknessUnit::um:
    case ThicknessUnit::mm:
      break;
  }
  // A density given by the caller wins over the table's. The areal units have returned by now, so
  // they never ask for one.
  std::optional<double> density = density_g_cm3;
  if (!density && table) density = table->density_g_cm3;
  if (!density)
    return LossError{"a thickness in um or mm needs a density: none given and none in the table"};
  if (!std::isfinite(*density) || !(*density > 0))
    return LossError{"the density " + number(*density) + " g/cm3 is not a positive number"};
  // g/cm3 times cm is g/cm2; 1 um = 1e-4 cm, 1 mm = 0.1 cm; g -> mg is 1000.
  const double cm =
      thickness.unit == ThicknessUnit::um ? thickness.value * 1e-4 : thickness.value * 0.1;
  // 10 um at 0.9 g/cm3: 10 * 1e-4 is 1e-3 cm, and 0.9 * 1e-3 * 1000 is 0.9 mg/cm2.
  return *density * cm * 1000;
}

LossResult<double> electrons_per_mg(const std::vector<Constituent>& constituents) {
  if (constituents.empty()) return LossError{"a material needs at least one constituent"};
  double electrons = 0;
  double mass_u = 0;
  for (const Constituent& c : constituents) {
    // The comparisons are written as !(x > 0) so that a NaN, for which every comparison is false,
    // is refused.
    if (c.z < 1 || !(c.atomic_mass_u > 0) || !(c.count > 0) || !std::isfinite(c.atomic_mass_u) ||
        !std::isfinite(c.count))
      return LossError{"a constituent (Z=" + std::to_string(c.z) + ", " + number(c.atomic_mass_u) +
                       " u, count " + number(c.count) +
                       ") needs Z >= 1, a positive mass and count"};
    electrons += c.count * c.z;
    mass_u += c.count * c.atomic_mass_u;
  }
  // CD2 as {1, 2.01410178, 2} and {6, 12, 1} has 8 electrons in 16.0282 u, which gives about
  // 3.006e20 per mg.
  return electrons / (mass_u * u_mg);
}

LossResult<double> electrons_per_mg(const StoppingTable& table) {
  if (table.composition.empty() || !table.mean_atomic_mass_u || !(*table.mean_atomic_mass_u > 0))
    return LossError{"the table " + table.path +
                     " gives no composition and mean atomic mass for the electrons per mg"};
  double electrons_per_atom = 0;
  // Numerator and denominator both refer to one average atom, which holds when the fractions add
  // up to 1: 2/3 of Z = 1 and 1/3 of Z = 6 make 2.667 electrons.
  for (const MaterialElement& e : table.composition) electrons_per_atom += e.atom_fraction * e.z;
  return electrons_per_atom / (*table.mean_atomic_mass_u * u_mg);
}

LossResult<Layer> layer_of(std::string name, const Thickness& thickness, const StoppingTable& table,
                           double tilt_deg, std::optional<double> density_g_cm3,
                           const std::vector<Constituent>& constituents) {
  const LossResult<double> areal = areal_density_mg_cm2(thickness, density_g_cm3, &table);
  if (auto* e = std::get_if<LossError>(&areal))
    return LossError{"layer " + name + ": " + e->message};
  if (!std::isfinite(tilt_deg) || std::fabs(tilt_deg) >= 90)
    return LossError{"layer " + name + ": the tilt " + number(tilt_deg) +
                     " deg is not between -90 and 90"};
  Layer layer;
  // The string is moved from here, so messages below must take the name from layer.name.
  layer.name = std::move(name);
  layer.areal_density_mg_cm2 = std::get<double>(areal);
  layer.tilt_deg = tilt_deg;
  // Constituents the caller gave must be usable, and an error in them refuses the layer. A table
  // without composition or mean mass only leaves electrons_per_mg at 0.
  if (!constituents.empty()) {
    const LossResult<double> n = electrons_per_mg(constituents);
    if (auto* e = std::get_if<LossError>(&n))
      return LossError{"layer " + layer.name + ": " + e->message};
    layer.electrons_per_mg = std::get<double>(n);
  } else if (const auto n = electrons_per_mg(table); std::holds_alternative<double>(n)) {
    layer.electrons_per_mg = std::get<double>(n);
  }
  return layer;
}

double normal_cosine(double tilt_deg, double theta_deg, double phi_deg) {
  const double tilt = radians(tilt_deg);
  const double theta = radians(theta_deg);
  const double phi = radians(phi_deg);
  // The normal has no y component, so sin theta sin phi drops out. At phi = 0 this is cos(theta -
  // tilt): tilt 30 and theta 30 give 1, a perpendicular crossing.
  return std::sin(tilt) * (std::sin(theta) * std::cos(phi)) + std::cos(tilt) * std::cos(theta);
}

LossResult<double> path_along(double depth_mg_cm2, double tilt_deg, double theta_deg,
                              double phi_deg) {
  if (!std::isfinite(depth_mg_cm2) || depth_mg_cm2 < 0)
    return LossError{"the depth " + number(depth_mg_cm2) +
                     " mg/cm2 is not a finite non-negative number"};
  const double c = normal_cosine(tilt_deg, theta_deg, phi_deg);
  // Negated so that a NaN cosine, from an angle that is not finite, is refused too.
  if (!(std::fabs(c) >= parallel_cosine))
    return LossError{"a particle at theta " + number(theta_deg) + " deg, phi " + number(phi_deg) +
                     " deg runs parallel to a layer tilted by " + number(tilt_deg) +
                     " deg: no finite path through it"};
  // The sign only tells which face the particle leaves by, so it is dropped. Depth 1 with tilt 60
  // and theta 0 has c = 0.5 and a path of 2.
  return depth_mg_cm2 / std::fabs(c);
}

LossResult<double> path_through(const Layer& layer, double theta_deg, double phi_deg) {
  return path_along(layer.areal_density_mg_cm2, layer.tilt_deg, theta_deg, phi_deg);
}

}  // namespace tamsor::stopping
