// The physical constants tamsor-calc uses beyond the mass unit of the table.
#pragma once

namespace tamsor::calc {

/// Magnetic rigidity: B rho [T m] = p [MeV/c] / (299.792458 q), q in units of e.
inline constexpr double mev_per_c_per_tesla_metre = 299.792458;
/// The speed of light in metres per nanosecond, for the time of flight L / (beta c).
inline constexpr double light_metres_per_ns = 0.299792458;
/// e^2 / (4 pi eps0) in MeV fm.
inline constexpr double e_squared_mev_fm = 1.43996;
/// hbar c in MeV fm (the Sommerfeld parameter eta = Z_A Z_B e^2 / (hbar c beta)).
inline constexpr double hbar_c_mev_fm = 197.3269804;
/// Radius parameter of the Coulomb barrier: R = r0 (A_A^(1/3) + A_B^(1/3)).
inline constexpr double barrier_r0_fm = 1.2;
/// Millibarn per square femtometre.
inline constexpr double mb_per_fm2 = 10;

}  // namespace tamsor::calc
