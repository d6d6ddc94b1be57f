// Relativistic two-body kinematics for every selected level and energy.
#pragma once

namespace tamsor {

/// Computes allgdt for every selected level and projectile energy of a series,
/// skips energies below threshold or outside the cone range, restricts the angle
/// list to the forward cone and has every energy evaluated and tabulated.
void rekine(int& cm_flag, int& energy_count, double& energy, double& energy_step,
            double& first_energy, double& d_ground_mass, int& selected_count, int& angle_count);

}  // namespace tamsor
