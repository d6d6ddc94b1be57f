// Microbenchmarks of the hot routines of one result block: the momentum
// components, the angle finder, the cone search, the evaluation of a whole
// energy and the building of the result records. Every record goes to a
// discarding stream through the console, so the figures are computation and
// formatting, never the disk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_setup.h"
#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/forward_cone.h"
#include "output/angle_evaluation.h"
#include "output/angle_finding.h"
#include "output/result_tables.h"
#include "state/state.h"

using namespace tamsor;
using namespace tamsor_bench;

namespace {

// 1.9 MeV: 17 keV above the threshold, inside the forward cone (half angle
// about 44 degrees), so every laboratory angle has two solutions.
constexpr double energy_in_cone = 1.9;

// The reaction at 1.9 MeV with laboratory angles; the cone fields are set.
void at_cone_energy() {
  prepare_reaction();
  spaced_angles(5, 0, 40);
  one_energy(energy_in_cone, 0);
}

// Row list of 100 laboratory angles inside the cone and one beyond it, turned
// by the cone check into 200 rows: forward solutions first, then the backward
// ones (the check builds both solutions only when it drops an angle).
int lab_row_list(double* rows) {
  at_cone_energy();
  spaced_angles(100, 0, 44);
  blank.angle(101) = 60;
  blank.angle_count = 101;
  for (int j = 1; j <= blank.angle_count; ++j) outp.lab_angle(j) = std::fabs(blank.angle(j));
  int n = blank.angle_count;
  chkang(energy_in_cone, n);
  std::memcpy(rows, outp.lab_angle.v, sizeof outp.lab_angle.v);
  return n;
}

// 200 c.m. angles over the whole range at the same energy.
int cm_row_list(double* rows) {
  at_cone_energy();
  spaced_angles(200, 0, 179.999999);
  for (int j = 1; j <= blank.angle_count; ++j) outp.lab_angle(j) = std::fabs(blank.angle(j));
  std::memcpy(rows, outp.lab_angle.v, sizeof outp.lab_angle.v);
  return blank.angle_count;
}

void BM_rauwin(benchmark::State& state) {
  at_cone_energy();
  double thetas[64];
  for (int k = 0; k < 64; ++k) thetas[k] = (k + 0.5) * 3.141592653589793 / 64;
  double m_sq = blank.mass_mev(3) * blank.mass_mev(3);
  int k = 0;
  for (auto _ : state) {
    double factor, c_par, d_par, perp;
    rauwin(thetas[k], factor, m_sq, c_par, d_par, perp);
    keep(factor);
    keep(c_par);
    keep(d_par);
    keep(perp);
    k = (k + 1) & 63;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_rauwin);

// One search for a laboratory angle: forward (entry 30) or backward (entry
// -150, the backward solution of 30 degrees).
void BM_fndang_lab(benchmark::State& state) {
  at_cone_energy();
  double entry = state.range(0) == 0 ? 30.0 : -150.0;
  state.SetLabel(state.range(0) == 0 ? "forward 30 deg" : "backward 30 deg");
  for (auto _ : state) {
    double lab, theta, c_par, d_par, perp;
    double e = entry;
    keep(e);
    fndang(e, lab, 0, theta, c_par, d_par, perp);
    keep(lab);
    keep(theta);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fndang_lab)->Arg(0)->Arg(1);

// A c.m. angle needs no search: one evaluation of the components.
void BM_fndang_cm(benchmark::State& state) {
  at_cone_energy();
  for (auto _ : state) {
    double lab, theta, c_par, d_par, perp;
    double e = 60;
    keep(e);
    fndang(e, lab, 1, theta, c_par, d_par, perp);
    keep(lab);
    keep(theta);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fndang_cm);

void BM_phimax(benchmark::State& state) {
  at_cone_energy();
  for (auto _ : state) {
    phimax(3);
    keep(blank.cone_half_angle);
  }
  state.counters["half_angle_deg"] = blank.cone_half_angle;
}
BENCHMARK(BM_phimax);

// A whole energy: 200 rows evaluated and the block formatted (head and rows).
void BM_angclc_200_rows(benchmark::State& state) {
  const bool cm = state.range(0) == 1;
  double rows[param::max_rows];
  int n = cm ? cm_row_list(rows) : lab_row_list(rows);
  state.SetLabel(cm ? "c.m. angles" : "laboratory angles, both solutions");
  for (auto _ : state) {
    std::memcpy(outp.lab_angle.v, rows, sizeof rows);
    angclc(new1.mev_per_u, cm ? 1 : 0, n, 0.0, energy_in_cone);
    keep(outp.cm_angle.v[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["rows"] = n;
}
BENCHMARK(BM_angclc_200_rows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The record of one result row, built as the results table builds it, and
// written through the console to the discarding stream.
void BM_row_record(benchmark::State& state) {
  double rows[param::max_rows];
  int n = lab_row_list(rows);
  std::memcpy(outp.lab_angle.v, rows, sizeof rows);
  angclc(new1.mev_per_u, 0, n, 0.0, energy_in_cone);
  int i = 1;
  for (auto _ : state) {
    double j_c = outp.jacobian(i);
    double j_d = outp2.jacobian(i);
    if (std::fabs(j_c) > 1e12) j_c = 0;
    if (std::fabs(j_d) > 1e12) j_d = 0;
    Record r;
    r.text(" ").fixed(6, 2, outp.cm_angle(i)).blanks(2).fixed(6, 2, outp.lab_angle(i));
    if (outp.kin_energy(i) > 1) r.fixed(10, 5, outp.kin_energy(i));
    else r.expo(10, 3, outp.kin_energy(i));
    r.expo(11, 4, j_c).blanks(2).fixed(6, 2, outp2.lab_angle(i));
    r.fixed(10, 3, outp2.kin_energy(i));
    if (!(std::fabs(outp2.momentum(i)) < 1e-7)) r.expo(10, 3, j_d);
    results_line(r.view());
    i = i == n ? 1 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_row_record);

// The results table itself: the block of one energy with 200 rows, or its
// head alone (row count 0).
void BM_output_block(benchmark::State& state) {
  double rows[param::max_rows];
  int n = lab_row_list(rows);
  std::memcpy(outp.lab_angle.v, rows, sizeof rows);
  angclc(new1.mev_per_u, 0, n, 0.0, energy_in_cone);
  const int row_count = static_cast<int>(state.range(0));
  long long before = null_bytes_written();
  for (auto _ : state) {
    output(new1.mev_per_u, 0.0, 0.0, energy_in_cone, row_count);
  }
  state.SetItemsProcessed(state.iterations() * (row_count > 0 ? row_count : 1));
  state.counters["bytes_per_block"] =
      static_cast<double>(null_bytes_written() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_output_block)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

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
      else put_expo_general(out, f.w, f.d, v);
    } else {
      if (after) put_fixed(out, f.w, f.d, v);
      else put_fixed_general(out, f.w, f.d, v);
    }
    keep(out);
    k = (k + 1) & 1023;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_field)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
