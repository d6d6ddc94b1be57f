// The channel scan of alpha + 208Pb at 30 MeV with every ejectile of the 2012
// table (g and every nuclide lighter than 212Po) and the lines of C at 30 deg:
// the engine's scan of the channels found, the choice of the channels from
// the table with their masses, and both with the table read, as tamsor-calc
// --scan runs them (bench/README.md states the figures and the whole process).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/channel_scan.h"
#include "calc/masses.h"
#include "engine/channel_scan.h"

namespace {

using namespace tamsor;

const char* const table_path = TAMSOR_BENCH_TABLE;

calc::TableFile read_table() {
  calc::TableFile t;
  calc::MassError e;
  if (!calc::read_mass_table(table_path, t, e)) std::abort();
  return t;
}

calc::ScanEntrance alpha_on_lead(const calc::TableFile& t) {
  std::string error;
  return *calc::read_scan_entrance("208Pb(a,*)", t.nuclides, error);
}

ScanAsk ask_30_mev_30_deg() {
  ScanAsk ask;
  ask.energies = {30.0};
  ask.angles = {30.0};
  return ask;
}

// The engine alone, over the 830 channels the table serves.
void BM_ScanEngineAllEjectiles(benchmark::State& state) {
  const calc::TableFile t = read_table();
  calc::ScanCandidates c;
  std::string error;
  calc::scan_candidates(t, alpha_on_lead(t), {}, true, false, c, error);
  const ScanAsk ask = ask_30_mev_30_deg();
  for (auto _ : state) {
    ChannelScan s = scan_channels(c.reactions, ask);
    benchmark::DoNotOptimize(s.lines.data());
  }
  state.counters["channels"] = static_cast<double>(c.reactions.size());
}
BENCHMARK(BM_ScanEngineAllEjectiles)->Unit(benchmark::kMillisecond);

// The channels chosen from the table (read once) with their masses, then scanned.
void BM_ScanFromTableAllEjectiles(benchmark::State& state) {
  const calc::TableFile t = read_table();
  const calc::ScanEntrance e = alpha_on_lead(t);
  const ScanAsk ask = ask_30_mev_30_deg();
  for (auto _ : state) {
    calc::ScanResult r;
    benchmark::DoNotOptimize(calc::scan_of(t, e, {}, true, false, ask, r));
    benchmark::DoNotOptimize(r.scan.lines.data());
  }
}
BENCHMARK(BM_ScanFromTableAllEjectiles)->Unit(benchmark::kMillisecond);

// The default ejectiles (g, n, p, d, t, 3He, a), from the table read once.
void BM_ScanFromTableDefaultEjectiles(benchmark::State& state) {
  const calc::TableFile t = read_table();
  const calc::ScanEntrance e = alpha_on_lead(t);
  const ScanAsk ask = ask_30_mev_30_deg();
  for (auto _ : state) {
    calc::ScanResult r;
    benchmark::DoNotOptimize(calc::scan_of(t, e, {}, false, false, ask, r));
    benchmark::DoNotOptimize(r.scan.lines.data());
  }
}
BENCHMARK(BM_ScanFromTableDefaultEjectiles)->Unit(benchmark::kMillisecond);

// The table read as well: everything of the run but the writing.
void BM_ScanWithTableReadAllEjectiles(benchmark::State& state) {
  const ScanAsk ask = ask_30_mev_30_deg();
  for (auto _ : state) {
    const calc::TableFile t = read_table();
    calc::ScanResult r;
    benchmark::DoNotOptimize(calc::scan_of(t, alpha_on_lead(t), {}, true, false, ask, r));
    benchmark::DoNotOptimize(r.scan.lines.data());
  }
}
BENCHMARK(BM_ScanWithTableReadAllEjectiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
