// Mass input from the table, with the reaction title.
#pragma once

#include <optional>

#include "dialogue/session.h"
#include "engine/reaction.h"
#include "masses/mass_table.h"

namespace tamsor {

class Console;

/// Charge check of the four particles: a Z above 118 is not available (message
/// on the screen). Returns true when all four pass.
bool check_charges(Console& con, const Reaction& r);

/// Looks the four particles of `r` up in "mass12.dat" (masses_of, one forward
/// pass) and sets their rest masses in u (nuclear masses unless r.atomic) and
/// the title's label, mass numbers and symbols, saying on the screen what it
/// found. A table labelled "2020" sets r.mev_per_u to that evaluation's own
/// unit. Returns the mass excesses, or nothing when a particle is not available
/// (its message written) or the table cannot be opened or read (" ERROR when
/// opening mass12.dat", " ERROR when reading mass12.dat"). A nuclear mass of a
/// charge number below 0 stops the run with " Z-error" (RunStopped, status 1).
std::optional<MassExcesses> look_up_masses(Console& con, Reaction& r);

/// The masses of the particles of `r` from the table, nuclear or `atomic`: builds
/// the title, looks the masses up, logs the title, takes typed levels of D into
/// r.levels and offers a particle file (its name in the session, whose first
/// letter becomes N or A). Returns false when the look-up failed.
bool masses_from_table(Console& con, Reaction& r, Session& session, bool atomic);

}  // namespace tamsor
