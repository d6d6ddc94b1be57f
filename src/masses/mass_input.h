// Mass input from the table, with the reaction title.
#pragma once

namespace tamsor {

class Console;

/// Builds the title, looks the masses up, logs the title, takes typed levels
/// and offers a particle file; retry = 1 when the look-up failed.
void masses_from_table(Console& con, int atomic_masses, int& level_count, int& retry);

}  // namespace tamsor
