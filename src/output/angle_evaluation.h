// Per-angle evaluation: the result rows of C and D for one energy and level.
#pragma once

namespace tamsor {

/// Evaluates rows 1..row_count of the row list and writes the block of this
/// energy through output().
void angclc(double mev_per_u, int cm_flag, int row_count, double excitation,
            double projectile_energy);

/// Laboratory angle, kinetic energy, momentum and Jacobian of D for one row.
void partd(int row, double c_lab_energy, double d_par, double perp);

}  // namespace tamsor
