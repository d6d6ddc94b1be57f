/*
 * Turns parsed result blocks into CSV text, one line per table row. One list of column ids drives
 * both the header and the rows, so titles and cells stay aligned. For each block the cone texts,
 * branches and incident energy are worked out once from its head and rows, then every row picks
 * its cells from these values, the block or the row itself.
 */
#include "export/csv_export.h"

#include <ostream>

#include "export/block_head.h"
#include "text/csv_field.h"

namespace tamsor::xport {

using result_columns::Id;

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// An id added here also needs a case in cell(), or its column stays empty.
const std::vector<Id>& csv_columns() {
  static const std::vector<Id> ids = {
      Id::block,      Id::reaction,   Id::level_d,     Id::rest_energy_d, Id::energy,
      Id::energy_to_head_digits,      Id::momentum,    Id::q_value,       Id::cone_c,
      Id::cone_d,     Id::branch_c,   Id::cm_angle_c,  Id::lab_angle_c,   Id::kinetic_c,
      Id::jacobian_c, Id::branch_d,   Id::lab_angle_d, Id::kinetic_d,     Id::jacobian_d,
  };
  return ids;
}

std::string level_text(const Block& block) {
  return block.level_energy ? block.level_energy->export_text() : std::string("0");
}

namespace {

// What a row's cells are computed from besides the block and the row: the
// values of the block worked out once.
struct BlockValues {
  // write_csv fills these members by position; C and D have the same types, so a swap would still
  // compile.
  std::string cone_c, cone_d;
  std::vector<Branch> branch_c, branch_d;
  IncidentEnergy energy;
};

// The cell of column `id` of row i of block b, as the results file printed it.
std::string cell(Id id, const Block& b, const BlockValues& v, std::size_t i) {
  const Row& r = b.rows[i];
  switch (id) {
    case Id::block: return std::to_string(b.number);
    case Id::reaction: return b.title;
    case Id::level_d: return level_text(b);
    case Id::rest_energy_d: return b.rest_energy[3].export_text();
    case Id::energy: return b.lab_energy.export_text();
    case Id::energy_to_head_digits: return v.energy.text;
    case Id::momentum: return b.lab_momentum.export_text();
    case Id::q_value: return b.q_value.export_text();
    // Empty both for no cone and for an unusable head; the branch cell tells them apart, "single"
    // for the first, empty for the second.
    case Id::cone_c: return v.cone_c;
    case Id::cone_d: return v.cone_d;
    // The index is in range because classify_branches returns exactly one entry per row, in row
    // order.
    case Id::branch_c: return branch_name(v.branch_c[i]);
    // Only C's angle is exported; D's is 180 minus it, so 30 here means 150 for D.
    case Id::cm_angle_c: return r.cm_angle_c.export_text();
    case Id::lab_angle_c: return r.lab_angle_c.export_text();
    case Id::kinetic_c: return r.kin_energy_c.export_text();
    case Id::jacobian_c: return r.jacobian_c.export_text();
    case Id::branch_d: return branch_name(v.branch_d[i]);
    case Id::lab_angle_d: return r.lab_angle_d.export_text();
    case Id::kinetic_d: return r.kin_energy_d.export_text();
    case Id::jacobian_d: return r.jacobian_d ? r.jacobian_d->export_text() : std::string();
    default: return {};
  }
}

}  // namespace

void write_csv(std::ostream& out, const ResultsFile& results) {
  const std::vector<Id>& ids = csv_columns();
  std::string line;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (k > 0) line += ',';
    append_csv_field(line, result_columns::column(ids[k]).csv);
  }
  line += "\r\n";
  out << line;
  for (const Block& b : results.blocks) {
    const BlockValues v{cone_text(cone_of(b, Particle::c)), cone_text(cone_of(b, Particle::d)),
                        classify_branches(b, Particle::c), classify_branches(b, Particle::d),
                        incident_energy(b)};
    // A block without rows adds no line.
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      line.clear();
      for (std::size_t k = 0; k < ids.size(); ++k) {
        if (k > 0) line += ',';
        append_csv_field(line, cell(ids[k], b, v, i));
      }
      line += "\r\n";
      out << line;
    }
  }
}

}  // namespace tamsor::xport
