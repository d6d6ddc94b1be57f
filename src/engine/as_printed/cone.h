// The forward cone of the outgoing particle C: the momentum components of C and
// D for a c.m. angle, the solid-angle factor, and the cone's half angle.
#pragma once

#include "engine/as_printed/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor::printed {

/// Jacobian factor dOmega_lab/dOmega_cm of a particle of laboratory momentum p
/// and total laboratory energy e whose momentum along the beam is par p*, in a
/// c.m. system of velocity beta and Lorentz factor gamma with c.m. momentum p*:
/// (gamma p* / p) (1 - beta e cos(theta_lab) / p), cos(theta_lab) = par p* / p.
/// Negative beyond the edge of a forward cone. The rows of C and of D take it
/// from here; the cone search and the cone-range search keep their own grouping
/// of the same product, on whose sign they decide.
inline double solid_angle_factor(double beta, double gamma, double pstar, double p, double e,
                                 double par) {
  double cos_lab = par * pstar / p;
  return (gamma * pstar / p) * (1 - beta * e * cos_lab / p);
}

/// Laboratory momentum components of C and D for one c.m. angle of C, in units
/// of p*, and the solid-angle factor of the particle they were asked for.
struct Components {
  double c_par;   ///< C along the beam: gamma (cos th + beta / beta_C*)
  double d_par;   ///< D along the beam: gamma (beta / beta_D* - cos th)
  double perp;    ///< C across the beam (D opposite): |sin th|
  double factor;  ///< dOmega_lab/dOmega_cm of the particle of squared rest energy mass_sq
};

/// The components at c.m. angle theta (radians) in the frame f.
Components components_at(const CmFrame& f, double theta, double mass_sq);

/// Laboratory angle of C in degrees, 0..180, from its momentum components.
double lab_angle_of_c(double c_par, double perp);

/// What the laboratory angles of C can reach at one energy.
enum class ConeKind {
  none,         ///< no cone: every angle has one solution (half angle 179.99999)
  every_angle,  ///< elastic, C no heavier than D: every angle, no search (180)
  hemisphere,   ///< C reaches up to 90 degrees, one solution per angle (90)
  forward,      ///< a forward cone: two solutions per angle inside it
};

/// The forward cone of C at one energy. The half angle and the c.m. edge keep
/// the values the row list and the lab-angle search work with: 179.99999 for no
/// cone, 180 for every angle, 90 for the hemisphere.
struct Cone {
  ConeKind kind = ConeKind::none;
  double half_angle = tolerance::no_cone_deg;  ///< largest laboratory angle of C (deg)
  double cm_edge = 0;  ///< c.m. angle of C where it is reached (deg); 0 when not searched
  /// The elastic hemisphere of m_A = m_D, reported as " ... is 90 deg".
  bool hemisphere_report = false;

  /// A cone to report: " At ... MeV half opening angle of cone is ...".
  bool reported() const { return kind == ConeKind::hemisphere || kind == ConeKind::forward; }
  /// The angles are checked against it (all but the elastic "every angle").
  bool limits_angles() const { return kind != ConeKind::every_angle; }
};

/// The cone of C for the channel ch in the frame f.
/// Elastic channel (|Q| <= 1e-7 MeV) with m_C <= m_D: no search; every angle, or
/// the hemisphere (with its report) when m_A = m_D within 1e-7 MeV.
/// Otherwise bisection on the c.m. angle over [0, pi] rad: a negative
/// solid-angle factor (beyond the cone's edge) keeps the lower half, a factor of
/// 0 or more the upper half. Stops on a negative factor once the bracket is 1e-10
/// rad wide (at exactly 1e-10 only below 88.5 degrees), after at most 100 steps.
/// The angles are those of the last trial; a half angle within 5e-5 below 90,
/// or a component along the beam within 1e-10 of 0, gives the hemisphere. When
/// the last trial's factor is not negative there is no cone.
Cone find_cone(const Channel& ch, const CmFrame& f);

}  // namespace tamsor::printed
