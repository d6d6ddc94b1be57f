// A layer of matter: its thickness as an areal density, its tilt, the
// electrons it holds per mg, and the path through it of a particle at a lab
// angle.
//
// Geometry. The beam runs along +z. The layer is a slab whose normal n lies
// in the horizontal plane (x, z), tilted from the beam by `tilt_deg` towards
// +x: n = (sin tilt, 0, cos tilt). A particle leaves at polar angle theta
// from the beam and azimuth phi measured from +x about the beam, direction
// d = (sin theta cos phi, sin theta sin phi, cos theta). Its path through a
// layer of areal density t (along the normal) is t / |n . d|. A direction
// with |n . d| below 1e-9 runs parallel to the surfaces: no finite path, an
// error. n . d > 0: the particle goes out through the layer's back (the face
// the beam leaves by); n . d < 0: through its front.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stopping/stopping_interpolation.h"

namespace tamsor::stopping {

/// One layer of matter: its areal density (mg/cm2) along its normal, the
/// electrons per mg of it (for Bohr's straggling; 0 when unknown), its tilt.
struct Layer {
  std::string name;
  double areal_density_mg_cm2 = 0;
  double electrons_per_mg = 0;
  double tilt_deg = 0;  ///< angle between the layer's normal and the beam, towards +x
};

/// The units a thickness is given in.
enum class ThicknessUnit { mg_cm2, ug_cm2, um, mm };

/// A thickness as the user gives it.
struct Thickness {
  double value = 0;
  ThicknessUnit unit = ThicknessUnit::mg_cm2;
};

/// The areal density (mg/cm2) of a thickness: an areal density as it is
/// (ug/cm2 / 1000); a length times the density (g/cm3), `density_g_cm3` or,
/// when absent, the table's. Refused for a length with no density, a density
/// or thickness that is negative or not finite.
LossResult<double> areal_density_mg_cm2(const Thickness& thickness,
                                        std::optional<double> density_g_cm3,
                                        const StoppingTable* table = nullptr);

/// One constituent of a material as a user gives it: a nuclide (Z, its atomic
/// mass in u from a mass table) and how many of it a formula unit holds,
/// e.g. CD2 as {1, 2.01410178, 2} and {6, 12, 1}.
struct Constituent {
  int z = 0;
  double atomic_mass_u = 0;
  double count = 0;
};

/// Electrons per mg of a material of the given constituents: sum(count Z) /
/// (sum(count m) u), u = 1.66053906660e-21 mg. Refused when empty or when a
/// mass or count is not positive.
LossResult<double> electrons_per_mg(const std::vector<Constituent>& constituents);

/// Electrons per mg from a table's composition (atom fractions and Z) and its
/// mean atomic mass: sum(f Z) / (m_mean u). Refused when the table gives
/// either not.
LossResult<double> electrons_per_mg(const StoppingTable& table);

/// A layer of `thickness` of the material of `table`: its areal density (a
/// length with `density_g_cm3` or the table's), its electrons per mg from
/// `constituents` when given, else from the table's composition and mean
/// atomic mass, else 0 (no Bohr straggling then), and its tilt.
LossResult<Layer> layer_of(std::string name, const Thickness& thickness, const StoppingTable& table,
                           double tilt_deg = 0, std::optional<double> density_g_cm3 = std::nullopt,
                           const std::vector<Constituent>& constituents = {});

/// n . d of the geometry above: the cosine between the layer's normal and
/// the particle's direction, signed.
double normal_cosine(double tilt_deg, double theta_deg, double phi_deg);

/// The areal density (mg/cm2) along the particle's line through `depth_mg_cm2`
/// of a layer measured along its normal: depth / |n . d|. Refused for a
/// direction parallel to the layer (|n . d| < 1e-9).
LossResult<double> path_along(double depth_mg_cm2, double tilt_deg, double theta_deg,
                              double phi_deg);

/// The path through the whole layer.
LossResult<double> path_through(const Layer& layer, double theta_deg, double phi_deg);

}  // namespace tamsor::stopping
