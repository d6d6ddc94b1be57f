// The tolerances and limits of the kinematics, by what they measure and in its
// unit: every comparison of the engine names one of these.
#pragma once

namespace tamsor::tolerance {

// ---- Q-values and masses (MeV)
/// A Q-value of smaller magnitude is exactly 0.
inline constexpr double zero_q_mev = 1e-12;
/// Q-values within this of 0 count as elastic in the cone logic.
inline constexpr double elastic_q_mev = 1e-7;
/// Rest energies closer than this count as equal (C or D as heavy as A).
inline constexpr double equal_mass_mev = 1e-7;

// ---- the threshold search (MeV)
/// The search stops when the invariant mass is this close to that of C and D.
inline constexpr double threshold_w_mev = 1e-7;

// ---- the cone-range search (MeV)
/// The bracket width at which the search may stop.
inline constexpr double cone_range_width_mev = 1e-10;
/// The end of the cone range is taken this far below the last trial, inside it.
inline constexpr double cone_range_backoff_mev = 2.1e-6;
/// Width of the search's bracket above the threshold.
inline constexpr double cone_range_bracket_mev = 10000;

// ---- energies written in fixed form (MeV)
/// Projectile energies above this are written in exponent form in the tables,
/// and a cone range ending at or above it has "no high energy limit".
inline constexpr double fixed_form_limit_mev = 9999.9999;

// ---- the cone search (radians and degrees)
/// The bracket width in the c.m. angle at which the search may stop (rad).
inline constexpr double cone_width_rad = 1e-10;
/// Below this half angle a stop at the width above is final (deg).
inline constexpr double cone_final_half_angle_deg = 88.5;
/// A half angle this close below 90 degrees is 90 (deg).
inline constexpr double hemisphere_snap_deg = 5e-5;
/// A component of C along the beam (units of p*) this small gives 90 degrees.
inline constexpr double cone_along_beam = 1e-10;
/// The half angle that marks "no cone" (deg); and the test that recognises it.
inline constexpr double no_cone_deg = 179.99999;
inline constexpr double no_cone_test_deg = 179.9999;
/// A half angle within this of 90 degrees is the hemisphere of equal masses (deg).
inline constexpr double hemisphere_deg = 1e-7;
/// A half angle further than this from 180 degrees is a cone to report (deg).
inline constexpr double cone_report_deg = 1e-4;
/// A half angle at least this far from 180 degrees limits the angles (deg).
inline constexpr double cone_limits_deg = 1e-7;
/// A requested angle this close to the half angle is moved just inside (deg).
inline constexpr double angle_at_edge_deg = 1e-5;
inline constexpr double inside_edge_deg = 1e-7;
/// A c.m. edge below this was not set for the energy (deg).
inline constexpr double unset_edge_deg = 1e-7;

// ---- the lab-angle search (degrees and radians)
/// A forward target this small is the c.m. angle 0 (deg).
inline constexpr double zero_target_deg = 1e-5;
/// Targets and c.m. angles are clamped to this (deg).
inline constexpr double largest_angle_deg = 179.99999;
/// The bracket width at which the search stops (rad).
inline constexpr double angle_width_rad = 1e-10;
/// From this c.m. angle on a forward trial may end the search on a sign change
/// of the component of C along the beam (rad).
inline constexpr double break_zone_rad = 3.1415915;

// ---- one row (units of p*, MeV, MeV/c)
/// A transverse component below this is replaced by the sliver below it, so that
/// the angle of D along the beam comes out 0 or 180 (units of p*).
inline constexpr double perp_sliver = 1e-7;
inline constexpr double perp_substitute = 1.75e-7;
/// A component of D along the beam this small gives D the angle 90 (units of p*).
inline constexpr double d_along_beam = 1e-7;
/// E_D within this ratio of m_D is D at rest up to rounding.
inline constexpr double rest_energy_ratio = 1e-8;
/// A laboratory momentum of D below this is stored as 0 (MeV/c).
inline constexpr double zero_momentum_mev = 1e-12;
/// Below this laboratory momentum D is at rest and has no Jacobian (MeV/c).
inline constexpr double rest_momentum_mev = 1e-7;

// ---- the exact kinematics (relative)
/// A particle whose c.m. velocity is the c.m. system's within this (relative)
/// moves as fast as the c.m. system: its hemisphere, g = 1.
inline constexpr double equal_velocity = 1e-12;
/// A laboratory momentum below this fraction of the c.m. momentum p* is rest:
/// the particle has no direction and no Jacobian (the rounding of its momentum
/// components, in units of p*, is some 1e-16).
inline constexpr double rest_momentum_of_pstar = 1e-12;
/// Beyond this c.m. angle of a particle in its hemisphere (towards 180 deg,
/// 90 deg in the laboratory) its row is made from the half angle, 1 + cos =
/// 2 cos^2(half), which there keeps the digits that cos + 1 loses (deg).
inline constexpr double hemisphere_half_form_deg = 135;
/// The Jacobian (gamma p* / p)(1 - beta E cos(theta_lab) / p) rounds to
/// u (1 + |beta E cos / p|) of gamma p* / p, gamma (1 + g cos th*) / N^3 to
/// u (1 + g |cos th*|) of gamma / N^3 (N = p / p*): the second is taken where
/// its bound is smaller by this factor, or where 1 - beta E cos / p falls
/// below the next (a particle slow in the c.m. system, a cone edge).
inline constexpr double jacobian_bound_ratio = 8;
inline constexpr double jacobian_cancellation = 1.0 / 16;
/// Above the threshold of C and D by less than this fraction of W, W - m_C -
/// m_D is taken as (W - m_A - m_B) + Q with Q summed without rounding the
/// pairs, since W itself carries the rounding of W (relative).
inline constexpr double near_threshold_of_w = 1e-6;
/// An excitation from (M_D^2 - m_D^2) / (M_D + m_D) within this many units
/// of the rounding of its terms is the ground state, 0.
inline constexpr double excitation_rounding = 8;

// ---- the result tables
/// The squared level energy above which the excited-state records are written (MeV^2).
inline constexpr double excited_test_mev2 = 1e-7;
/// A Jacobian factor of larger magnitude is printed as 0.
inline constexpr double jacobian_print_limit = 1e12;
/// A row whose c.m. angle repeats the row before it within this is left out (deg).
inline constexpr double repeated_cm_angle_deg = 1e-10;

/// Relative: a beam energy solved from a measured point within this much
/// below the threshold is the threshold (the closed form's Q rounds to
/// u (m_A + m_B), some 1e-12 of it in inverse kinematics).
inline constexpr double threshold_root = 1e-9;
/// Relative: the largest Newton step that polishes a beam energy solved from
/// a measured point; a larger one means a flat equation (a cone's edge), and
/// the root of the quadratic stays.
inline constexpr double newton_polish = 1e-8;

}  // namespace tamsor::tolerance
