// The laboratory-angle search that decides trials from the closed form
// (find_lab_angle) against the search with every trial evaluated
// (tamsor::printed::detail::find_lab_angle_every_trial), on random cases from real reactions: four
// nuclides of the mass table (projectile and target at random, the outgoing
// particle light, equal to the projectile, half of the compound, or anything;
// the residual nucleus by conservation of charge and mass number), a level of
// the residual nucleus, an energy from the threshold to far above it, the frame
// of frame_at, the cone of find_cone with the edge of search_edge, and row
// entries of both sides: uniform, clustered at the cone's half angle, at 0,
// around 1e-5 degrees, at and near 180 degrees and beyond the reach of the side.
// Every output (laboratory angle, c.m. angle, c_par, d_par, perp, solid-angle
// factor) must agree bit for bit.
//
//   tamsor_angle_search_comparison [cases [seed]]
//
// The mass table is data/mass12.dat of the repository, else $MASS_TABLE. Exits
// 0 with no difference, 1 with differences, 77 without a mass table.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/as_printed/lab_angle_search.h"
#include "engine/reaction.h"
#include "engine/as_printed/rows.h"
#include "engine/threshold.h"

using namespace tamsor;
using namespace tamsor::printed;

namespace {

constexpr double kElectron = 0.510998928;  // MeV

struct TableNuclide {
  int z, a;
  double mass;  // nuclear rest energy, MeV
};

// Nuclides of a table in the column layout of the 2012 evaluation: Z in columns
// 10-14, A in 15-19, the mass excess (keV, '#' for an estimated value's point)
// in 29-41.
std::vector<TableNuclide> read_table(const std::string& path) {
  std::vector<TableNuclide> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 41) continue;
    std::string zs = line.substr(9, 5), as = line.substr(14, 5), ms = line.substr(28, 13);
    for (char& c : ms)
      if (c == '#') c = '.';
    char* end;
    long z = std::strtol(zs.c_str(), &end, 10);
    if (end == zs.c_str()) continue;
    long a = std::strtol(as.c_str(), &end, 10);
    if (end == as.c_str() || a < 1 || z < 0 || z > a) continue;
    double kev = std::strtod(ms.c_str(), &end);
    if (end == ms.c_str()) continue;
    out.push_back({int(z), int(a), a * standard_mev_per_u + kev / 1000 - z * kElectron});
  }
  return out;
}

std::string table_path() {
  std::string repo = std::string(TAMSOR_SOURCE_DIR) + "/data/mass12.dat";
  if (std::ifstream(repo)) return repo;
  const char* env = std::getenv("MASS_TABLE");
  if (env && std::ifstream(env)) return env;
  return "";
}

// Every output of the search as one list of doubles, compared by their bits.
struct Outputs {
  double v[6];
  explicit Outputs(const LabAngleSolution& s)
      : v{s.lab_angle, s.cm_angle, s.k.c_par, s.k.d_par, s.k.perp, s.k.factor} {}
};
bool same_bits(const Outputs& a, const Outputs& b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }

}  // namespace

int main(int argc, char** argv) {
  long long cases = argc > 1 ? std::atoll(argv[1]) : 100000;
  unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20120101;
  std::string path = table_path();
  if (path.empty()) {
    std::printf("no mass table (data/mass12.dat or MASS_TABLE): comparison skipped\n");
    return 77;
  }
  std::vector<TableNuclide> table = read_table(path);
  std::map<std::pair<int, int>, double> by_za;
  std::vector<TableNuclide> light;
  for (const auto& n : table) {
    by_za.emplace(std::make_pair(n.z, n.a), n.mass);
    if (n.a <= 12) light.push_back(n);
  }
  if (table.size() < 1000) {
    std::printf("mass table %s holds only %zu nuclides\n", path.c_str(), table.size());
    return 1;
  }

  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uni(0, 1);
  auto pick = [&](const std::vector<TableNuclide>& v) { return v[rng() % v.size()]; };
  auto log_uniform = [&](double lo_exp, double hi_exp) {
    return std::pow(10.0, lo_exp + (hi_exp - lo_exp) * uni(rng));
  };

  const char* kinds[] = {"uniform",         "cone edge",       "0 and near 1e-5",
                         "180 and near it", "beyond the side", "whole degrees"};
  long long per_kind[6] = {}, diff_kind[6] = {}, forward_count = 0, backward_count = 0;
  long long cone_cases = 0, energies = 0, reactions = 0, differences = 0;
  double fast_seconds = 0, written_seconds = 0;
  long long done = 0;
  std::vector<std::pair<double, int>> entries;
  while (done < cases) {
    // A reaction of four real nuclides.
    TableNuclide a = uni(rng) < 0.7 ? pick(light) : pick(table);
    TableNuclide b = pick(table);
    double choice = uni(rng);
    int zc, ac;
    if (choice < 0.4) {
      TableNuclide c = pick(light);
      zc = c.z, ac = c.a;
    } else if (choice < 0.6) {
      zc = a.z, ac = a.a;  // elastic or inelastic
    } else if (choice < 0.7) {
      zc = (a.z + b.z) / 2, ac = (a.a + b.a) / 2;  // C and D alike
    } else {
      TableNuclide c = pick(table);
      zc = c.z, ac = c.a;
    }
    int zd = a.z + b.z - zc, ad = a.a + b.a - ac;
    auto c_it = by_za.find({zc, ac});
    auto d_it = by_za.find({zd, ad});
    if (ac < 1 || ad < 1 || c_it == by_za.end() || d_it == by_za.end()) continue;
    double level = 0;
    double lv = uni(rng);
    if (lv < 0.3) level = 30 * uni(rng);
    else if (lv < 0.5) level = log_uniform(-6, -2);
    Channel ch;
    ch.level = level;
    ch.m = Masses{a.mass, b.mass, c_it->second, d_it->second + level};
    ch.q = q_value(ch.m);
    ++reactions;

    for (int energy = 0; energy < 4 && done < cases; ++energy) {
      double t;
      if (ch.q < 0) {
        t = closed_form_threshold(ch) * (1 + log_uniform(-12, 3));
      } else {
        t = log_uniform(-6, 4);
      }
      const std::optional<CmFrame> f = frame_at(ch.m, series_momentum(t, ch.m.a));
      if (!f) continue;
      // The cone as for laboratory angles, and the edge the rows search with.
      const Cone cone = find_cone(ch, *f);
      const double edge = search_edge(ch, cone);
      const double phi = cone.half_angle;
      cone_cases += std::fabs(phi - 180) >= 1e-7;
      ++energies;

      entries.clear();
      for (int i = 0; i < 4; ++i) entries.push_back({180 * uni(rng), 0});
      for (int i = 0; i < 4; ++i) entries.push_back({180 * uni(rng) - 180, 0});
      for (int s = 0; s < 2; ++s) {
        double back = s ? -180 : 0;
        entries.push_back({phi - 1e-7 + back, 1});
        entries.push_back({phi + back, 1});
        entries.push_back({phi * (1 - log_uniform(-16, -1)) + back, 1});
        entries.push_back({std::nextafter(phi, 0.0) + back, 1});
        entries.push_back({phi * (1 + log_uniform(-16, -3)) + back, 4});
        entries.push_back({phi + (180 - phi) * uni(rng) + back, 4});
      }
      entries.push_back({0, 2});
      entries.push_back({-180, 2});
      entries.push_back({2e-5 * uni(rng), 2});
      entries.push_back({1e-5 * (1 + (uni(rng) - 0.5) * 1e-10), 2});
      entries.push_back({2e-5 * uni(rng) - 180, 2});
      entries.push_back({180, 3});
      entries.push_back({179.99999, 3});
      entries.push_back({180 - log_uniform(-9, -2), 3});
      entries.push_back({-log_uniform(-9, -2), 3});
      entries.push_back({std::floor(180 * uni(rng) + 1) * (uni(rng) < 0.5 ? 1 : -1), 5});

      for (const auto& [angle, kind] : entries) {
        if (done >= cases) break;
        auto t0 = std::chrono::steady_clock::now();
        const Outputs fast(find_lab_angle(*f, ch.m.c, edge, angle));
        auto t1 = std::chrono::steady_clock::now();
        const Outputs every(
            tamsor::printed::detail::find_lab_angle_every_trial(*f, ch.m.c, edge, angle));
        auto t2 = std::chrono::steady_clock::now();
        fast_seconds += std::chrono::duration<double>(t1 - t0).count();
        written_seconds += std::chrono::duration<double>(t2 - t1).count();
        ++done;
        ++per_kind[kind];
        (angle >= 0 ? forward_count : backward_count)++;
        if (!same_bits(fast, every)) {
          ++diff_kind[kind];
          if (++differences <= 20) {
            std::printf("difference: Z,A %d,%d + %d,%d -> %d,%d + %d,%d (level %.17g MeV), "
                        "T = %.17g MeV, entry %.17g, cone edge %.17g deg, half angle %.17g\n",
                        a.z, a.a, b.z, b.a, zc, ac, zd, ad, level, t, angle, edge, phi);
            const char* names[] = {"lab angle", "c.m. angle", "c_par", "d_par", "perp", "factor"};
            for (int k = 0; k < 6; ++k)
              std::printf("  %-10s fast %.17g  every trial %.17g\n", names[k], fast.v[k],
                          every.v[k]);
          }
        }
      }
    }
  }
  std::printf("cases %lld (forward %lld, backward %lld) from %lld reactions, %lld energies, "
              "%lld of them with a cone\n",
              done, forward_count, backward_count, reactions, energies, cone_cases);
  for (int k = 0; k < 6; ++k)
    std::printf("  %-16s %10lld cases, %lld differences\n", kinds[k], per_kind[k], diff_kind[k]);
  std::printf("differences: %lld\n", differences);
  std::printf("time per search: fast %.3f us, every trial %.3f us\n", fast_seconds / done * 1e6,
              written_seconds / done * 1e6);
  return differences == 0 ? 0 : 1;
}
