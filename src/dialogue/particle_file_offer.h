// The offer of a particle file after a mass input from the table.
#pragma once

#include "dialogue/session.h"
#include "engine/reaction.h"
#include "masses/mass_table.h"

namespace tamsor {

class Console;

/// Offers to write the masses just looked up (`excess`, the mass numbers as
/// bases), the unit, the title and the levels to a particle file, under the
/// session's name or one typed then (which becomes the session's). `level_count`
/// is the count typed at the level entry; when it is 0 the levels may be typed
/// here, into r.levels.
void offer_particle_file(Console& con, Reaction& r, Session& session, const MassExcesses& excess,
                         int level_count);

}  // namespace tamsor
