// Result tables of "tamsout.txt".
#pragma once

namespace tamsor {

/// Appends the result block of one energy and level to the results file, and
/// its energy (and level) records to the response log.
void output(double mev_per_u, double excitation, double excitation_test,
            double projectile_energy, int row_count);

}  // namespace tamsor
