// tamsor-calc's computation without its writers: compute_block per energy and
// compute_rows over the angles in pieces of 1024, the rows' values summed so
// that nothing is left out. The C++ floor the Python module's grid call is
// measured against (bench/python_points.py).
//
//   tamsor_compute_rows_loop TABLE REACTION E_FROM E_STEP E_COUNT A_FROM A_STEP A_COUNT
//       [--charges] [--flight-path L] [--rutherford] [--repeat N]
// prints: points rows seconds (the fastest of N runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/masses.h"

using namespace tamsor;

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fprintf(stderr, "usage: %s TABLE REACTION E_FROM E_STEP E_COUNT A_FROM A_STEP A_COUNT [options]\n", argv[0]);
    return 2;
  }
  calc::TableFile table;
  calc::MassError error;
  if (!calc::read_mass_table(argv[1], table, error)) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
    return 1;
  }
  const calc::NotationResult notation = calc::read_notation(argv[2], table.nuclides);
  if (!notation.reaction) {
    std::fprintf(stderr, "%s\n", notation.error.c_str());
    return 2;
  }
  calc::ReactionData data;
  data.notation = *notation.reaction;
  if (!calc::masses_from_table(table, data.notation, false, data.reaction, error)) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
    return 1;
  }
  calc::Request req;
  const double e0 = std::atof(argv[3]), es = std::atof(argv[4]);
  const int ne = std::atoi(argv[5]);
  const double a0 = std::atof(argv[6]), as = std::atof(argv[7]);
  const int na = std::atoi(argv[8]);
  for (int i = 0; i < ne; ++i) req.energies.push_back(e0 + i * es);
  for (int i = 0; i < na; ++i) req.angles.push_back(a0 + i * as);
  int repeat = 3;
  for (int i = 9; i < argc; ++i) {
    const std::string o = argv[i];
    if (o == "--charges") {
      const auto& p = data.notation.particles;
      if (p[slot_c].nuclide.z) req.charge_c = p[slot_c].nuclide.z;
      if (p[slot_d].nuclide.z) req.charge_d = p[slot_d].nuclide.z;
    } else if (o == "--flight-path" && i + 1 < argc) {
      req.flight_path = std::atof(argv[++i]);
    } else if (o == "--rutherford") {
      req.rutherford = true;
    } else if (o == "--repeat" && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
    }
  }
  double best = 1e300;
  std::size_t rows_made = 0;
  double sum = 0;
  for (int run = 0; run < repeat; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<calc::ResultRow> rows;
    rows.reserve(2048);
    rows_made = 0;
    for (double e : req.energies) {
      const calc::Block b = calc::compute_block(data, req, 0.0, 0.0, e);
      const std::span<const double> angles(req.angles);
      for (std::size_t from = 0; from < angles.size(); from += 1024) {
        rows.clear();
        calc::compute_rows(data, req, b, angles.subspan(from, std::min<std::size_t>(1024, angles.size() - from)), rows);
        rows_made += rows.size();
        for (const calc::ResultRow& r : rows) sum += r.v.t_c + r.v.p_d;
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::printf("%zu %zu %.9f\n", req.energies.size() * req.angles.size(), rows_made, best);
  std::fprintf(stderr, "(sum %g)\n", sum);
  return 0;
}
