// Which exit channels of one entrance pair open, and where their lines fall:
// for candidate exit pairs C + D of a projectile A on a target B (each a
// Reaction with its masses), the Q-value, the threshold, the Coulomb barriers
// of the entrance and of the exit pair, and, at laboratory angles of C, the
// kinetic energy of C for each level of D asked for, both solutions inside a
// forward cone. Every value is computed as a single reaction's block and rows
// are: exit_channel, closed_form_threshold, frame_of, cone_of,
// cm_angles_of_lab and row_at, so a channel's numbers are those of the
// reaction computed alone.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/cone.h"
#include "engine/coulomb.h"
#include "engine/lab_angles.h"
#include "engine/reaction.h"
#include "engine/row.h"

namespace tamsor {

/// How the lines of a scan are ordered.
enum class ScanOrder {
  q_value,   ///< by the Q-value of the ground states, largest first
  energy_c,  ///< by the kinetic energy of C at the angle, largest first
};

/// What a scan is asked for. The same energies, levels and angles for every channel.
struct ScanAsk {
  std::vector<double> energies;     ///< projectile kinetic energies (MeV)
  std::vector<double> levels{0.0};  ///< excitation energies of D (MeV)
  std::vector<double> angles;       ///< laboratory angles of C (deg); none: no lines
  ScanOrder order = ScanOrder::q_value;
};

/// One exit channel: its ground states.
struct ScanChannel {
  std::size_t candidate = 0;  ///< its place in the candidates given
  Channel ground;             ///< C and D in their ground states
  double threshold = 0;       ///< of the ground states; 0 for Q >= 0
  CoulombBarrier entrance;    ///< of A and B
  CoulombBarrier exit;        ///< of C and D, by the same definition (cm_mev; lab_mev as C on D at rest)
};

/// One line: a channel at one energy, one level of D and one angle of C, with
/// one of the solutions there; or the level alone (closed, no angle asked, or
/// no solution at the angle).
struct ScanLine {
  std::size_t channel = 0;  ///< its place in ChannelScan::channels
  double energy = 0;
  double level = 0;         ///< of D
  double q = 0;             ///< of this level
  double threshold = 0;     ///< of this level; 0 for q >= 0
  bool open = false;        ///< energy at or above the threshold of this level
  std::optional<double> angle;  ///< lab angle of C asked for
  bool reached = false;     ///< C reaches the angle: `branch` and `v` hold the solution
  Branch branch = Branch::single;
  RowValues v;
  Cone cone_c;              ///< C's cone at this energy (open lines)
};

struct ChannelScan {
  std::vector<ScanChannel> channels;  ///< by the Q-value of the ground states, largest first
  std::vector<ScanLine> lines;        ///< per energy and angle, in the order asked
};

/// The scan of the candidates: each a reaction of the same A and B with its
/// masses (D in its ground state). Channels keep the candidates' order where
/// their Q-values are equal. Lines run over the energies, then the angles,
/// then (by Q) the channels and their levels, each angle's solutions forward
/// first; ordered by the energy of C, the lines of one energy and angle that
/// have a solution come first, largest energy first, then the others by Q.
ChannelScan scan_channels(std::span<const Reaction> candidates, const ScanAsk& ask);

}  // namespace tamsor
