// The cost of one passage through a layer: the energy out of a path, the
// energy before it from the energy out (the vertex reconstruction's step),
// and the range, on a proton-like table of 150 rows from 10 keV to 1 GeV built
// in code (the shape of electronic stopping: rising with the velocity, then
// falling as ln(E)/E), with a small nuclear part.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "stopping/energy_loss.h"

using namespace tamsor::stopping;

namespace {

StoppingTable proton_like_table() {
  StoppingTable t;
  t.path = "proton-like";
  t.ion_z = 1;
  t.ion_mass_u = 1.008;
  for (double e = 0.01; e <= 1000 * (1 + 1e-12); e *= std::pow(1e5, 1.0 / 149)) {
    const double low = 0.6 * std::pow(e / 0.01, 0.45);
    const double high = 0.008 / e * std::log(1 + 800 * e);
    StoppingRow r;
    r.energy_mev = e;
    r.electronic = 1 / (1 / low + 1 / high);
    r.nuclear = 7e-5 / (e + 0.001);
    t.rows.push_back(r);
  }
  return t;
}

struct Points {
  std::vector<double> energy, path;
};

/// 4096 points from 2 to 200 MeV, paths from 0.05 to 5 mg/cm2 (a target and
/// a dead layer at the angles of a detector).
Points points() {
  Points p;
  for (int i = 0; i < 4096; ++i) {
    const double u = (i * 0.6180339887498949) - std::floor(i * 0.6180339887498949);
    const double v = (i * 0.7548776662466927) - std::floor(i * 0.7548776662466927);
    p.energy.push_back(2 * std::pow(100, u));
    p.path.push_back(0.05 * std::pow(100, v));
  }
  return p;
}

void BM_pass_through(benchmark::State& state) {
  const StoppingTable t = proton_like_table();
  const StoppingFor s = std::get<StoppingFor>(stopping_for(t, {1, 1.00727646688}));
  const Points p = points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pass_through(s, p.energy[i], p.path[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_pass_through);

void BM_energy_before(benchmark::State& state) {
  const StoppingTable t = proton_like_table();
  const StoppingFor s = std::get<StoppingFor>(stopping_for(t, {1, 1.00727646688}));
  const Points p = points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(energy_before(s, p.energy[i], p.path[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_energy_before);

void BM_range(benchmark::State& state) {
  const StoppingTable t = proton_like_table();
  const StoppingFor s = std::get<StoppingFor>(stopping_for(t, {1, 1.00727646688}));
  const Points p = points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(range_of(s, p.energy[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_range);

void BM_stopping_for(benchmark::State& state) {
  const StoppingTable t = proton_like_table();
  for (auto _ : state) benchmark::DoNotOptimize(stopping_for(t, {1, 1.00727646688}));
}
BENCHMARK(BM_stopping_for);

}  // namespace

BENCHMARK_MAIN();
