// The dialogue's own state: what one answer leaves for the questions after it.
// Owned by the run and handed to the routines that ask; the reaction itself is
// a value of its own (engine/reaction.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogue/printed_replay.h"
#include "masses/particle_file.h"

namespace tamsor {

/// Angles in one angle set.
inline constexpr int max_angles = 200;

struct Session {
  /// The particle-file name, blank-filled to 23 characters: the default the
  /// particle entry makes ("N001001003007000001.par": N, or A for atomic
  /// masses, then Z and A of projectile, target and outgoing particle), an
  /// individual file named there ("I..."), or the name typed when one is written.
  std::string particle_file = std::string(particle_file_length, ' ');
  /// The selected levels of D (MeV): consecutive entries of the level table;
  /// the ground state until levels are chosen.
  std::vector<double> levels{0.0};
  /// The angles of C in the angle set (degrees), and whether they are c.m. angles.
  std::vector<double> angles;
  bool cm_angles = false;
  /// What the printed values carry from one calculation to the next: the angles
  /// of the set as the cone edges moved them, the Jacobians of D the rows of the
  /// tables held last (printed where a row computes none, for the whole run),
  /// and the lower end of the cone-range searches; with the room of the rows.
  PrintedReplay replay;
};

/// Names the particle file `name`, cut to 23 characters and blank-filled.
inline void name_particle_file(Session& s, std::string_view name) {
  s.particle_file.assign(name.substr(0, particle_file_length));
  s.particle_file.resize(particle_file_length, ' ');
}


/// Whether the particle-file name is an individual file's, beginning with I or i.
inline bool names_individual_file(const Session& s) {
  return !s.particle_file.empty() && (s.particle_file[0] == 'I' || s.particle_file[0] == 'i');
}

}  // namespace tamsor
