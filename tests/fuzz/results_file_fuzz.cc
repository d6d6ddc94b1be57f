// The results-file reader of tamsor-export: the input is read as a whole
// results file. The reader either fails, naming a line within the input (or
// none) with a message, or gives blocks numbered 1, 2, ... in the order of
// their lines, whose numeric fields hold finite values and whose rows have the
// Jacobian factor of D only where the row has its column. The CSV then has one
// line per row after its header; cone half angles lie within 0 to 90 degrees,
// every row has a branch of C and of D, and a particle without a cone has only
// single rows; the plot data and script are made for every reaction.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "export/cone.h"
#include "export/csv_export.h"
#include "export/plot_export.h"
#include "export/results_reader.h"
#include "fuzz_support.h"

using namespace tamsor::xport;

namespace {

void check_field(const Field& f) {
  if (f.kind == Field::Kind::number) FUZZ_CHECK(std::isfinite(f.value));
  if (f.kind == Field::Kind::asterisks) FUZZ_CHECK(f.export_text().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;

  std::istringstream in(text);
  ResultsFile results;
  ReadError error;
  if (!read_results(in, results, error)) {
    FUZZ_CHECK(!error.message.empty());
    FUZZ_CHECK(error.line >= 0 && error.line <= lines + 1);
    return 0;
  }

  std::size_t rows = 0;
  int last_line = 4;
  for (std::size_t k = 0; k < results.blocks.size(); ++k) {
    const Block& b = results.blocks[k];
    FUZZ_CHECK(b.number == static_cast<int>(k) + 1);
    FUZZ_CHECK(b.first_line > last_line && b.last_line >= b.first_line && b.last_line <= lines);
    last_line = b.last_line;
    for (const Field* f : {&b.mev_per_u, &b.q_value, &b.lab_energy, &b.ab_cm_momentum,
                           &b.cd_cm_momentum, &b.c_cm_energy, &b.d_cm_energy})
      check_field(*f);
    for (const Row& r : b.rows) {
      FUZZ_CHECK(r.line > b.first_line && r.line <= b.last_line);
      for (const Field* f : {&r.cm_angle_c, &r.lab_angle_c, &r.kin_energy_c, &r.jacobian_c,
                             &r.lab_angle_d, &r.kin_energy_d})
        check_field(*f);
      if (r.jacobian_d) check_field(*r.jacobian_d);
    }
    rows += b.rows.size();

    for (Particle p : {Particle::c, Particle::d}) {
      Cone cone = cone_of(b, p);
      if (cone.exists) {
        FUZZ_CHECK(cone.known);
        FUZZ_CHECK(cone.half_angle >= 0 && cone.half_angle <= 90);
        FUZZ_CHECK(cone.edge_cm_angle >= 90 && cone.edge_cm_angle <= 180);
      }
      std::vector<Branch> branches = classify_branches(b, p);
      FUZZ_CHECK(branches.size() == b.rows.size());
      for (Branch br : branches) {
        if (!cone.known) FUZZ_CHECK(br == Branch::unknown);
        if (cone.known && !cone.exists) FUZZ_CHECK(br == Branch::single);
        if (cone.exists && !cone.hemisphere) FUZZ_CHECK(br != Branch::single);
        if (cone.hemisphere) FUZZ_CHECK(br == Branch::single);
      }
    }
  }

  std::ostringstream csv;
  write_csv(csv, results);
  std::string out = csv.str();
  std::size_t csv_lines = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
    ++csv_lines;
  FUZZ_CHECK(csv_lines == rows + 1);

  std::vector<ReactionPlot> plots = build_plots(results);
  FUZZ_CHECK(plots.size() <= reactions(results).size());
  std::string plot_text = plot_data(plots, "fuzz");
  std::vector<std::string> names(plots.size(), "fuzz.png");
  std::string script = plot_script(plots, PictureKind::png, names, "fuzz.dat", "fuzz");
  FUZZ_CHECK(script.find("set output") != std::string::npos || plots.empty());
  return 0;
}
