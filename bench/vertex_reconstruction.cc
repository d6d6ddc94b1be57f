// The vertex reconstruction on the arrays the Python module hands over:
// 10^5 measured protons of 2H(132Sn,p)133Sn at 10 MeV/u, backward of 95
// degrees, behind a 0.5 mg/cm2 CD2 target (the reaction in its middle, tilted
// by 20 degrees) and a 0.1 mg/cm2 dead layer facing it, taken back to the
// vertex with the Ex and its sensitivities; the cost per point. The points are
// made forward from known vertices (random levels from 0 to 3 MeV), and the
// round trip is measured on all of them: its largest relative difference in
// the energy of C at the vertex is the counter `round_trip_rel` (the run
// fails above 1e-9).
//
// The stopping is a power law S = a E^-0.8 from 1 keV to 10 GeV (rows 1.2
// apart): the shape of protons above their maximum and of the beam's table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/exit_channel.h"
#include "engine/reaction.h"
#include "target/reaction_in_target.h"
#include "target/vertex.h"

using namespace tamsor;
using namespace tamsor::target;

namespace {

constexpr double kD = 1875.6128605409194, kP = 938.2720483909196;
constexpr double kSn132 = 122855.26706808465, kSn133 = 123792.43083308467;

stopping::StoppingTable power_table(double a, int z, double mass_u) {
  stopping::StoppingTable t;
  t.path = "power law";
  t.ion_z = z;
  t.ion_mass_u = mass_u;
  for (double e = 1e-3; e <= 1e4; e *= 1.2) {
    stopping::StoppingRow r;
    r.energy_mev = e;
    r.electronic = a * std::pow(e, -0.8);
    t.rows.push_back(r);
  }
  return t;
}

ParticleStopping ready(const stopping::StoppingTable& t) {
  return {std::get<stopping::StoppingFor>(stopping::stopping_for(t, {t.ion_z, t.ion_mass_u})),
          stopping::StragglingModel::bohr};
}

struct Points {
  stopping::StoppingTable beam = power_table(1800, 50, 132), protons = power_table(0.25, 1, 1.007),
                          dead = power_table(0.3, 1, 1.007);
  Setup setup;
  Masses ground{kSn132, kD, kP, kSn133};
  double beam_energy = 1320;
  std::vector<double> angle, measured, at_vertex;
  double round_trip_rel = 0;

  Points() {
    setup.target.layer = {"CD2", 0.5, 8 / (16.0912 * 1.66053906660e-21), 20};
    setup.target.beam = ready(beam);
    setup.target.c = ready(protons);
    setup.depth = ReactionDepth::middle();
    setup.layers = {{{"dead layer", 0.1, 3e20, 0}, Placement::facing, ready(dead), std::nullopt}};
    std::mt19937_64 rng(20261230);
    std::uniform_real_distribution<double> level(0, 3), theta(95, 175);
    const Travel beam_there =
        std::get<Travel>(beam_to_depth(setup, beam_energy));
    while (angle.size() < 100000) {
      Channel ch;
      ch.m = {kSn132, kD, kP, kSn133 + level(rng)};
      ch.q = q_value(ch.m);
      const double a = theta(rng);
      const ReactionInTarget r = reaction_at_depth(ch, setup, beam_there, a);
      if (r.count == 0) continue;
      const auto* c = std::get_if<ProductOut>(&r.solution[0].c);
      if (!c || c->stopped()) continue;
      angle.push_back(a);
      measured.push_back(*c->energy_at_detector_mev());
      at_vertex.push_back(c->energy_at_vertex_mev);
    }
  }
};

const Points& points() {
  static const Points p;
  return p;
}

void BM_vertex_reconstruction(benchmark::State& state) {
  const Points& p = points();
  std::vector<Vertex> out(p.angle.size());
  for (auto _ : state) {
    auto r = vertices(p.ground, p.setup, p.beam_energy, p.angle, p.measured, out);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out.data());
  }
  double worst = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].error || !out[i].at_vertex.excitation) {
      state.SkipWithError("a point was not taken back");
      return;
    }
    worst = std::max(worst, std::fabs(out[i].c_energy_at_vertex_mev - p.at_vertex[i]) / p.at_vertex[i]);
  }
  if (!(worst <= 1e-9)) state.SkipWithError("the round trip is beyond 1e-9 relative");
  state.counters["round_trip_rel"] = worst;
  state.counters["time_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(out.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_vertex_reconstruction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
