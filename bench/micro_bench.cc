// Microbenchmarks of the engine and the writers of one result block: the
// momentum components, the lab-angle search (as the program runs it and with
// every trial evaluated), the frame and cone of an energy, the row list, the
// rows of a whole energy and the result block. Every record goes to a
// discarding stream through the console, so the figures are computation and
// formatting, never the disk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "text/text_record.h"
#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/as_printed/lab_angle_search.h"
#include "engine/as_printed/rows.h"
#include "report/result_block.h"

using namespace tamsor;
using namespace tamsor_bench;

namespace {

void BM_components_at(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  double thetas[64];
  for (int k = 0; k < 64; ++k) thetas[k] = (k + 0.5) * 3.141592653589793 / 64;
  const double m_sq = e.channel.m.c * e.channel.m.c;
  int k = 0;
  for (auto _ : state) {
    printed::Components c = printed::components_at(e.frame, thetas[k], m_sq);
    keep(c);
    k = (k + 1) & 63;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_components_at);

// One search for a laboratory angle: forward (entry 30) or backward (entry
// -150, the backward solution of 30 degrees); as the rows run it (0) or with
// every trial evaluated (1).
void BM_find_lab_angle(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  const bool backward = state.range(0) == 1;
  const bool every_trial = state.range(1) == 1;
  const double entry = backward ? -150.0 : 30.0;
  state.SetLabel(std::string(backward ? "backward 30 deg" : "forward 30 deg") +
                 (every_trial ? ", every trial" : ""));
  for (auto _ : state) {
    double a = entry;
    keep(a);
    printed::LabAngleSolution s =
        every_trial ? printed::detail::find_lab_angle_every_trial(e.frame, e.channel.m.c, e.edge, a)
                    : printed::find_lab_angle(e.frame, e.channel.m.c, e.edge, a);
    keep(s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_find_lab_angle)->ArgsProduct({{0, 1}, {0, 1}});

// The frame of one energy and the cone search in it.
void BM_frame_at(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  double p = e.frame.lab_momentum;
  for (auto _ : state) {
    keep(p);
    auto f = printed::frame_at(e.channel.m, p);
    keep(f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_frame_at);

void BM_find_cone(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  printed::Cone cone;
  for (auto _ : state) {
    cone = printed::find_cone(e.channel, e.frame);
    keep(cone);
  }
  state.counters["half_angle_deg"] = cone.half_angle;
}
BENCHMARK(BM_find_cone);

// The row list of one energy: 101 angles, one beyond the cone, 200 rows.
void BM_check_angles_against_cone(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  std::vector<double> angles = spaced_angles(100, 0, 44);
  angles.push_back(60);
  printed::RowList list;
  for (auto _ : state) {
    printed::check_angles_against_cone(e.cone, angles, list);
    keep(list);
  }
  state.counters["rows"] = static_cast<double>(list.angles.size());
}
BENCHMARK(BM_check_angles_against_cone);

// The 200 rows of one energy: laboratory angles inside the cone (both
// solutions, each a search) or c.m. angles.
void BM_evaluate_rows_200(benchmark::State& state) {
  const bool cm = state.range(0) == 1;
  const Energy e = at_energy(energy_in_cone);
  const printed::RowList list = cm ? cm_row_list() : lab_row_list(e);
  std::vector<printed::Row> rows(printed::max_rows);
  state.SetLabel(cm ? "c.m. angles" : "laboratory angles, both solutions");
  for (auto _ : state) {
    printed::evaluate_rows(e.channel, e.frame, cm, e.edge, list, rows);
    keep(rows[0]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(list.angles.size()));
  state.counters["rows"] = static_cast<double>(list.angles.size());
}
BENCHMARK(BM_evaluate_rows_200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The result block of one energy with 200 rows, or its head alone (row count 0).
void BM_write_result_block(benchmark::State& state) {
  Console& con = null_console();
  const Energy e = at_energy(energy_in_cone);
  const printed::RowList list = lab_row_list(e);
  std::vector<printed::Row> rows(printed::max_rows);
  printed::evaluate_rows(e.channel, e.frame, false, e.edge, list, rows);
  const int row_count = static_cast<int>(state.range(0));
  long long before = null_bytes_written();
  for (auto _ : state) write_result_block(con, e.reaction, e.channel, e.t, e.frame, rows, row_count);
  state.SetItemsProcessed(state.iterations() * (row_count > 0 ? row_count : 1));
  state.counters["bytes_per_block"] =
      static_cast<double>(null_bytes_written() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_write_result_block)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// A whole energy of laboratory angles as a series runs it: frame, cone, row
// list, 200 rows and their block.
void BM_one_energy(benchmark::State& state) {
  Console& con = null_console();
  const Energy e = at_energy(energy_in_cone);
  std::vector<double> angles = spaced_angles(100, 0, 44);
  angles.push_back(60);
  printed::RowList list;
  std::vector<printed::Row> rows(printed::max_rows);
  for (auto _ : state) {
    const CmFrame f = *printed::frame_at(e.channel.m, e.frame.lab_momentum);
    const printed::Cone cone = printed::find_cone(e.channel, f);
    printed::check_angles_against_cone(cone, angles, list);
    printed::evaluate_rows(e.channel, f, false, printed::search_edge(e.channel, cone), list, rows);
    write_result_block(con, e.reaction, e.channel, e.t, f, rows,
                       static_cast<int>(list.angles.size()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(list.angles.size()));
}
BENCHMARK(BM_one_energy)->Unit(benchmark::kMicrosecond);

// The two field primitives the rows are made of.
void BM_put_fixed(benchmark::State& state) {
  char out[16];
  double v = 12.3456789;
  for (auto _ : state) {
    keep(v);
    put_fixed(out, 10, 5, v);
    keep(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_put_fixed);

void BM_put_expo(benchmark::State& state) {
  char out[16];
  double v = -4.353e-3;
  for (auto _ : state) {
    keep(v);
    put_expo(out, 11, 4, v);
    keep(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_put_expo);

// One field over 1024 values of the kind the tables show in it, through the
// general formatter alone (before) or through put_fixed / put_expo, which scale
// to an integer where the rounding is certain (after). Arguments: the field
// (fixed 6.2, 10.5, 11.4, exponent 10.3, 11.4) and 0 for before, 1 for after.
struct FieldShape {
  const char* name;
  bool exponent;
  int w, d;
  double low, high;  // magnitudes drawn log-uniform between these
};
constexpr FieldShape field_shapes[] = {
    {"fixed 6.2, angles", false, 6, 2, 1e-2, 180},
    {"fixed 10.5, energies", false, 10, 5, 1e-1, 100},
    {"fixed 11.4", false, 11, 4, 1e-3, 1e5},
    {"exponent 10.3", true, 10, 3, 1e-6, 1e4},
    {"exponent 11.4", true, 11, 4, 1e-6, 1e4},
};

void BM_field(benchmark::State& state) {
  const FieldShape& f = field_shapes[state.range(0)];
  const bool after = state.range(1) == 1;
  state.SetLabel(std::string(f.name) + (after ? ", scaled" : ", general formatter"));
  double values[1024];
  std::uint64_t x = 88172645463325252ULL;
  for (double& v : values) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    double u = static_cast<double>(x >> 11) * 0x1p-53;
    v = f.low * std::pow(f.high / f.low, u);
    if (f.exponent && (x & 1)) v = -v;
  }
  char out[32];
  int k = 0;
  for (auto _ : state) {
    double v = values[k];
    if (f.exponent) {
      if (after) put_expo(out, f.w, f.d, v);
      else tamsor::detail::put_expo_general(out, f.w, f.d, v);
    } else {
      if (after) put_fixed(out, f.w, f.d, v);
      else tamsor::detail::put_fixed_general(out, f.w, f.d, v);
    }
    keep(out);
    k = (k + 1) & 1023;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_field)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
