// Capacities shared by every part of the program.
#pragma once

namespace param {
inline constexpr int max_angles = 200;     ///< angles of one angle set
inline constexpr int max_rows = 2 * max_angles;  ///< result rows: both solutions of every angle
inline constexpr int max_levels = 30;      ///< levels of the residual nucleus D
inline constexpr int particles = 4;        ///< slots: 1 A, 2 B, 3 C, 4 D
inline constexpr int title_length = 55;    ///< characters of the reaction title
inline constexpr int file_name_length = 23;  ///< characters of a particle-file name
inline constexpr double standard_mev_per_u = 931.494061;  ///< MeV per atomic mass unit
/// MeV per atomic mass unit of the 2020 mass evaluation, against which its mass
/// excesses are given.
inline constexpr double ame2020_mev_per_u = 931.49410242;
}  // namespace param
