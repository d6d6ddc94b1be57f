// The physical constants tamsor-calc uses beyond the mass unit of the table and
// the Coulomb constants of the engine (engine/coulomb.h).
#pragma once

namespace tamsor::calc {

/// Magnetic rigidity: B rho [T m] = p [MeV/c] / (299.792458 q), q in units of e.
inline constexpr double mev_per_c_per_tesla_metre = 299.792458;
/// The speed of light in metres per nanosecond, for the time of flight L / (beta c).
inline constexpr double light_metres_per_ns = 0.299792458;

}  // namespace tamsor::calc
