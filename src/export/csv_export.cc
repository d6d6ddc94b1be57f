#include "export/csv_export.h"

#include <ostream>

#include "export/block_head.h"

namespace tamsor::xport {

const std::vector<std::string_view>& csv_columns() {
  static const std::vector<std::string_view> names = {
      "block",
      "reaction",
      "level energy of D (MeV)",
      "rest energy of D (MeV)",
      "incident lab energy (MeV)",
      "incident lab energy to the head's digits (MeV)",
      "incident lab momentum (MeV/c)",
      "Q-value (MeV)",
      "cone half angle of C (deg)",
      "cone half angle of D (deg)",
      "branch_C",
      "c.m. angle of C (deg)",
      "lab angle of C (deg)",
      "kinetic energy of C (MeV)",
      "Jacobian of C (dOmega_lab/dOmega_cm)",
      "branch_D",
      "lab angle of D (deg)",
      "kinetic energy of D (MeV)",
      "Jacobian of D (dOmega_lab/dOmega_cm)",
  };
  return names;
}

std::string level_text(const Block& block) {
  return block.level_energy ? block.level_energy->export_text() : std::string("0");
}

namespace {

void put_line(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << csv_field(fields[i]);
  }
  out << "\r\n";
}

}  // namespace

void write_csv(std::ostream& out, const ResultsFile& results) {
  std::vector<std::string> header(csv_columns().begin(), csv_columns().end());
  put_line(out, header);
  for (const Block& b : results.blocks) {
    const std::string cone_c = cone_text(cone_of(b, Particle::c));
    const std::string cone_d = cone_text(cone_of(b, Particle::d));
    const std::vector<Branch> branch_c = classify_branches(b, Particle::c);
    const std::vector<Branch> branch_d = classify_branches(b, Particle::d);
    const IncidentEnergy energy = incident_energy(b);
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      const Row& r = b.rows[i];
      put_line(out, {std::to_string(b.number), b.title, level_text(b),
                     b.rest_energy[3].export_text(), b.lab_energy.export_text(),
                     energy.text, b.lab_momentum.export_text(),
                     b.q_value.export_text(), cone_c, cone_d, branch_name(branch_c[i]),
                     r.cm_angle_c.export_text(), r.lab_angle_c.export_text(),
                     r.kin_energy_c.export_text(), r.jacobian_c.export_text(),
                     branch_name(branch_d[i]), r.lab_angle_d.export_text(),
                     r.kin_energy_d.export_text(),
                     r.jacobian_d ? r.jacobian_d->export_text() : std::string()});
    }
  }
}

}  // namespace tamsor::xport
