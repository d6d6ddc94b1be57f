/*
 * Builds the inputs the microbenchmarks share: one reaction carried through channel, frame, cone
 * and search edge, row lists made from evenly spaced angles, and a single console whose output is
 * counted and dropped.
 */
#include "bench_setup.h"

#include <cmath>
#include <sstream>

#include "io/disk.h"

using namespace tamsor;

namespace tamsor_bench {

namespace {
NullBuffer null_buffer;
std::ostream null_stream(&null_buffer);
std::istringstream no_answers;
WorkingFolder folder;
}  // namespace

Console& null_console() {
  static Console con(no_answers, null_stream, folder);
  // Set again on each call, so a caller that redirected either record does not affect the next.
  con.results = &null_stream;
  con.log = &null_stream;
  return con;
}

long long null_bytes_written() { return null_buffer.written(); }

Reaction li7_p_n() {
  Reaction r;
  r.particles = {Nuclide{1, 1}, Nuclide{3, 7}, Nuclide{0, 1}, Nuclide{4, 7}};
  r.mass_u = {mass_p_u, mass_li7_u, mass_n_u, mass_be7_u};
  r.mev_per_u = standard_mev_per_u;
  r.title = "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses, ";
  r.title.resize(55, ' ');
  r.levels = {0};
  return r;
}

Energy at_energy(double t) {
  Energy e;
  e.reaction = li7_p_n();
  e.channel = channel_at(e.reaction, 0);
  e.t = t;
  // The frame is dereferenced unchecked, so t must be an energy that yields one; cone and edge
  // then build on it.
  e.frame = *printed::frame_at(e.channel.m, printed::series_momentum(t, e.channel.m.a));
  e.cone = printed::find_cone(e.channel, e.frame);
  e.edge = printed::search_edge(e.channel, e.cone);
  return e;
}

std::vector<double> spaced_angles(int n, double from, double to) {
  std::vector<double> angles(static_cast<std::size_t>(n));
  double step = n > 1 ? (to - from) / (n - 1) : 0;
  if (n > 0) angles[0] = from;
  // Steps accumulate, so rounding can leave the last angle slightly off `to`; 100 angles from 0 to
  // 44 advance by 44/99, about 0.444.
  for (int i = 1; i < n; ++i) angles[i] = angles[i - 1] + step;
  return angles;
}

printed::RowList lab_row_list(const Energy& e) {
  std::vector<double> angles = spaced_angles(100, 0, 44);
  angles.push_back(60);
  return printed::check_angles_against_cone(e.cone, angles);
}

printed::RowList cm_row_list() {
  printed::RowList list;
  for (double a : spaced_angles(200, 0, 179.999999)) list.angles.push_back(std::fabs(a));
  return list;
}

}  // namespace tamsor_bench
