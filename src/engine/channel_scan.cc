/*
 * Computes each candidate's ground-state channel and barriers, sorts the channels by Q-value, then
 * crosses energies, angles, channels and levels into one flat list of lines. scan_channels owns
 * the loops and the order, while lines_of appends the lines of a single combination, at least one
 * each time. A line's channel is an index into the sorted channels, whose candidate leads back to
 * the input, so that sort must finish before any line is made.
 */
#include "engine/channel_scan.h"

#include <algorithm>
#include <numeric>

#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "engine/threshold.h"

namespace tamsor {

namespace {

// The barrier of the exit pair: C in the place of the projectile and D in
// that of the target.
CoulombBarrier exit_barrier(const Reaction& r, const Masses& m) {
  // coulomb_barrier reads only the particles in slots a and b and the masses a and b, so the rest
  // can stay at their defaults.
  Reaction pair;
  pair.particles[slot_a] = r.particles[slot_c];
  pair.particles[slot_b] = r.particles[slot_d];
  Masses cd;
  cd.a = m.c;
  cd.b = m.d;
  return coulomb_barrier(pair, cd);
}

// The lines of one channel at one energy, level and angle (or none).
void lines_of(const Reaction& r, std::size_t index, double energy, double level,
              const std::optional<double>& angle, std::vector<ScanLine>& out) {
  ScanLine line;
  line.channel = index;
  line.energy = energy;
  line.level = level;
  line.angle = angle;
  const Channel ch = exit_channel(r, 0, level);
  line.q = ch.q;
  line.threshold = closed_form_threshold(ch);
  line.open = !(energy < line.threshold);
  if (!line.open || !angle) {
    out.push_back(line);
    return;
  }
  const CmFrame f = frame_of(ch, lab_momentum(energy, ch.m.a));
  // Stored before the angle is tried, so an open line whose angle C cannot reach still carries the
  // cone.
  line.cone_c = cone_of(ch, f, Outgoing::c);
  const Cone cone_d = cone_of(ch, f, Outgoing::d);
  const CmSolutions s = cm_angles_of_lab(line.cone_c, f.cm_gamma, *angle);
  if (s.count == 0) {
    out.push_back(line);
    return;
  }
  for (int i = 0; i < s.count; ++i) {
    ScanLine solved = line;
    solved.reached = true;
    solved.branch = s.branch[i];
    solved.v = row_at(ch, f, line.cone_c, cone_d, s.theta[i]);
    // The angle asked for is the one the solution was computed from.
    if (solved.v.lab_angle_c) solved.v.lab_angle_c = *angle;
    out.push_back(solved);
  }
}

}  // namespace

ChannelScan scan_channels(std::span<const Reaction> candidates, const ScanAsk& ask) {
  ChannelScan scan;
  std::vector<ScanChannel> channels;
  channels.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Reaction& r = candidates[i];
    ScanChannel c;
    c.candidate = i;
    c.ground = exit_channel(r, 0, 0);
    c.threshold = closed_form_threshold(c.ground);
    c.entrance = coulomb_barrier(r, c.ground.m);
    c.exit = exit_barrier(r, c.ground.m);
    channels.push_back(c);
  }
  std::stable_sort(channels.begin(), channels.end(),
                   [](const ScanChannel& x, const ScanChannel& y) { return x.ground.q > y.ground.q; });
  scan.channels = std::move(channels);

  std::vector<std::optional<double>> angles(ask.angles.begin(), ask.angles.end());
  // One pass without an angle still gives each channel and level a line at each energy.
  if (angles.empty()) angles.push_back(std::nullopt);
  for (double e : ask.energies)
    for (const std::optional<double>& a : angles) {
      // Start of the block of this energy and angle, so the sort below leaves earlier blocks
      // untouched.
      const std::size_t from = scan.lines.size();
      for (std::size_t k = 0; k < scan.channels.size(); ++k)
        for (double level : ask.levels)
          lines_of(candidates[scan.channels[k].candidate], k, e, level, a, scan.lines);
      if (ask.order == ScanOrder::energy_c)
        std::stable_sort(scan.lines.begin() + static_cast<std::ptrdiff_t>(from), scan.lines.end(),
                         [](const ScanLine& x, const ScanLine& y) {
                           if (x.reached != y.reached) return x.reached;
                           // Two unreached lines compare equal and so keep their Q order: t_c of
                           // 5, unreached, 7 becomes 7, 5, unreached.
                           return x.reached && x.v.t_c > y.v.t_c;
                         });
    }
  return scan;
}

}  // namespace tamsor
