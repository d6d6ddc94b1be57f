/*
 * Lets the beam energy be given indirectly: as a c.m. energy, as an excitation energy of the
 * compound nucleus, or through measured angles and energies of C. The validation runs before the
 * masses are known and puts the given values where the energies go; once the reaction is loaded,
 * the resolving step replaces them in req.physics by beam energies, or fills beam_blocks. When
 * those blocks exist, the driver leaves the writing to write_beam_blocks. The resolving step reads
 * physics.energies, so that list must be filled between the two.
 */
#include "calc/inverse_request.h"

#include <algorithm>
#include <vector>

#include "calc/command_line.h"
#include "calc/masses.h"
#include "calc/output_format.h"
#include "engine/beam_from_ejectile.h"
#include "engine/cm_energy.h"
#include "engine/compound_energy.h"
#include "engine/exit_channel.h"

namespace tamsor::calc {

namespace {

Refusal usage(std::string message) { return {exit_usage, std::move(message)}; }

// The compound nucleus of A + B: D in capture (C a photon, or no particle at
// all), its mass as the reaction has it; otherwise the nucleus of Z_A + Z_B
// and A_A + A_B from the mass table the request reads (the shipped one with
// a particle file), nuclear or atomic as the reaction's masses.
std::optional<Refusal> compound_of(const CalcRequest& req, const ReactionData& data, const std::string& table_path,
                                   double& mass, std::string& name) {
  const auto& p = data.notation.particles;
  // A neutron has A = 1 and so does not count as capture, though its charge is 0 as well.
  const bool capture = p[slot_c].nuclide.z == 0 && p[slot_c].nuclide.a == 0 && !p[slot_c].nucleus;
  // The mass comes straight from the reaction here, so no table is opened and the compound agrees
  // exactly with D.
  if (capture && req.compound.empty()) {
    mass = d_ground_mass(data.reaction);
    name = p[slot_d].name;
    return std::nullopt;
  }
  std::string path;
  TableFile table;
  MassError error;
  if (!mass_table_path(table_path, req.masses.ame2020, path, error))
    return Refusal{error.status, "--compound-ex: no mass table for the compound nucleus: " + error.message};
  if (!read_mass_table(path, table, error)) return Refusal{error.status, error.message};
  // The compound as the residual nucleus of capture, A + B -> compound + photon
  // (a compound named must hold Z and A of A + B, as that notation checks).
  const NotationResult formed =
      read_notation(p[slot_b].name + "(" + p[slot_a].name + ",g)" + req.compound, table.nuclides);
  // For a proton on carbon-12 with no compound named, the text ends after the bracket and D comes
  // out as nitrogen-13. A refusal is worded by whether the user named a nucleus or not.
  if (!formed.reaction)
    return usage((req.compound.empty() ? "--compound-ex: no compound nucleus of " + p[slot_a].name + " + " +
                                             p[slot_b].name
                                       : "--compound: " + req.compound + " is no compound nucleus of " +
                                             p[slot_a].name + " + " + p[slot_b].name) +
                 " (" + formed.error + ")");
  const Nuclide n = formed.reaction->particles[slot_d].nuclide;
  // Naming D explicitly must give the same result as leaving the name out, so its mass is again
  // taken from the reaction and not from the table.
  if (capture && n.z == p[slot_d].nuclide.z && n.a == p[slot_d].nuclide.a) {  // D itself, named
    mass = d_ground_mass(data.reaction);
    name = p[slot_d].name;
    return std::nullopt;
  }
  Reaction r;
  if (!masses_from_table(table, *formed.reaction, req.masses.atomic, r, error))
    return Refusal{error.status, "--compound-ex: " + error.message};
  // The table's mass is in u; its own MeV/u factor turns it into the MeV the caller works in.
  mass = r.mev_per_u * r.mass_u[slot_d];
  name = formed.reaction->particles[slot_d].name;
  return std::nullopt;
}

std::string reason_of(NoBeam why) {
  switch (why) {
    case NoBeam::no_kinetic_energy: return "the kinetic energy of C must be above 0";
    case NoBeam::angle_out_of_range: return "the angle must lie between 0 and 180 degrees";
    case NoBeam::no_solution: break;
  }
  return "no beam energy sends C there with that energy";
}

}  // namespace

// Besides checking, this rewrites the request, so it has to run before the steps that read the
// energies or the measured lists.
std::optional<Refusal> validate_inverse_request(CalcRequest& req) {
  if (!req.cm_convention.empty()) {
    const std::optional<CmConvention> c = cm_convention_named(req.cm_convention);
    if (!c) return usage("--cm-convention: '" + req.cm_convention + "' is not a convention: beam or light-partner");
    req.physics.cm_convention = *c;
  }
  const bool ecm = !req.ecm.items.empty(), compound = !req.compound_ex.items.empty();
  const int sources = (req.energies.items.empty() ? 0 : 1) + (ecm ? 1 : 0) + (compound ? 1 : 0) + (req.beam_from_c ? 1 : 0);
  if (sources > 1)
    return usage("--energy, --ecm, --compound-ex and --beam-from-c each give the projectile energy: give one of them");
  if (!req.compound.empty() && !compound) return usage("--compound names the compound nucleus of --compound-ex");
  // With no source, or with --energy alone, there is nothing to convert and the request stays as
  // it is.
  if (sources == 0 || !(ecm || compound || req.beam_from_c)) return std::nullopt;
  if (req.energy_per_u) return usage("--energy-per-u is for --energy only");
  if (req.missing_mass) return usage("--missing-mass takes its projectile energy from --energy");
  if (ecm || compound) {
    // From here until resolve_inverse_request the list holds c.m. or excitation energies, not beam
    // energies.
    req.energies = ecm ? req.ecm : req.compound_ex;
    return std::nullopt;
  }
  // --beam-from-c: the measured pairs.
  if (!req.angles.items.empty())
    return usage(req.angles.option + " has no meaning with --beam-from-c: the row is at the measured angle");
  if (req.measured_angles.items.empty() || req.measured_angles.count() != req.measured_kinetic.count())
    return usage("--beam-from-c needs its measured points as pairs --angle A --kinetic T (" +
                 shortest(req.measured_angles.count()) + " angles, " + shortest(req.measured_kinetic.count()) +
                 " energies)");
  // Up to two blocks per point and level of C and D.
  const double blocks = 2 * req.measured_angles.count() * std::max(1.0, req.levels_c.count()) *
                        std::max(1.0, req.levels_d.count());
  // An empty level list counts as one: 10 pairs with 3 levels of D and none of C give 2 * 10 * 1 *
  // 3 = 60. The count is checked before the lists are expanded below, so an enormous range is
  // refused without being built. The negated test refuses a NaN as well.
  if (!(blocks <= max_request_rows))
    return usage("--beam-from-c: the request may ask for " + shortest(blocks) +
                 " blocks (two per measured point and level of C and D), more than the limit of " +
                 shortest(max_request_rows));
  for (const double a : req.measured_angles.values())
    if (!(a >= 0 && a <= 180))
      return usage("--angle: an angle must lie between 0 and 180 degrees (" + shortest(a) + ")");
  // Written as a negation so that a NaN fails too; 0 is refused here, while the angle check above
  // takes its lower end.
  for (const double t : req.measured_kinetic.values())
    if (!(t > 0 && t <= max_energy_mev))
      return usage("--kinetic: the kinetic energy of C must be above 0 and at most " + shortest(max_energy_mev) +
                   " MeV (" + shortest(t) + ")");
  // The pairs move to lists of their own and the measured ones are emptied, as the run otherwise
  // uses those for the points of --missing-mass.
  req.beam_angles = req.measured_angles;
  req.beam_kinetic = req.measured_kinetic;
  req.measured_angles.items.clear();
  req.measured_kinetic.items.clear();
  // One block per level of C and D until the solutions are known.
  req.energies.items = {ValueItem{0, 0, 1, -1, "0"}};
  req.energies.option = "--beam-from-c";
  return std::nullopt;
}

std::optional<Refusal> resolve_inverse_request(CalcRequest& req, const ReactionData& data,
                                               const std::string& table_path) {
  Request& r = req.physics;
  const double m_a = data.reaction.mev_per_u * data.reaction.mass_u[slot_a];
  const double m_b = data.reaction.mev_per_u * data.reaction.mass_u[slot_b];
  auto too_high = [](double e) {
    return usage("the projectile energy must not exceed " + shortest(max_energy_mev) + " MeV (" + shortest(e) + ")");
  };
  if (!req.ecm.items.empty()) {
    // The c.m. values are kept before the loop overwrites the energies in place, since the blocks
    // report both.
    r.cm_kinetic = r.energies;
    for (double& e : r.energies) {
      e = lab_kinetic_energy(m_a, m_b, e);
      // The limit is for the beam, so it is tested after the conversion: with equal masses, 10 MeV
      // in the c.m. system already takes about 20 MeV of beam.
      if (!(e <= max_energy_mev)) return too_high(e);
    }
  } else if (!req.compound_ex.items.empty()) {
    double mass = 0;
    if (auto bad = compound_of(req, data, table_path, mass, r.compound)) return bad;
    r.compound_ex = r.energies;
    // Refilled with one entry per energy, so that the three lists keep the same index, by which
    // the driver picks the values of a block.
    r.cm_kinetic.clear();
    for (std::size_t i = 0; i < r.energies.size(); ++i) {
      const CompoundBeam c = compound_beam_energy(m_a, m_b, mass, r.compound_ex[i]);
      // If A + B at rest already stand 8 MeV above the compound's ground state, an excitation of 5
      // MeV is out of reach, and the whole request is refused.
      if (!c.energy)
        return usage("--compound-ex: " + r.compound + " at " + shortest(r.compound_ex[i]) + " MeV lies below " +
                     data.notation.particles[slot_a].name + " + " + data.notation.particles[slot_b].name +
                     " at rest (" + shortest(c.separation) + " MeV): no beam energy reaches it");
      if (!(*c.energy <= max_energy_mev)) return too_high(*c.energy);
      r.energies[i] = *c.energy;
      r.cm_kinetic.push_back(c.cm_kinetic);
    }
  } else if (req.beam_from_c) {
    const std::vector<double> angles = req.beam_angles.values(), kinetic = req.beam_kinetic.values();
    for (double level_c : r.levels_c)
      for (double level_d : r.levels_d) {
        // The channel depends on the two levels alone, so it is set up once for all the pairs.
        const Channel ch = exit_channel(data.reaction, level_c, level_d);
        for (std::size_t i = 0; i < angles.size(); ++i) {
          const BeamEnergies b = beam_energies_from_c(ch, angles[i], kinetic[i]);
          // One pair without a solution, at one pair of levels, refuses the whole request. The
          // level of C is named only when it is not the ground state.
          if (b.count == 0) {
            std::string levels = "D at " + shortest(level_d) + " MeV";
            if (level_c != 0) levels += ", C at " + shortest(level_c) + " MeV";
            return usage("--beam-from-c: " + reason_of(*b.none) + ": " + data.notation.particles[slot_c].name +
                         " at " + shortest(angles[i]) + " deg with " + shortest(kinetic[i]) + " MeV in " +
                         data.notation.text + " (" + levels + ")");
          }
          // Two solutions give two blocks with the same measured pair, marked 1 of 2 and 2 of 2.
          for (int k = 0; k < b.count; ++k) {
            const BeamSolution& s = b.solution[k];
            if (!(s.energy <= max_energy_mev)) return too_high(s.energy);
            r.beam_blocks.push_back({level_c, level_d, s.energy, cm_kinetic_energy(m_a, m_b, s.energy),
                                     s.cm_angle_c, angles[i], kinetic[i], k + 1, b.count});
          }
        }
      }
  }
  return std::nullopt;
}

// Expects outputs already begun, and writes one block with a single angle for each solution found,
// in the order they were resolved.
bool write_beam_blocks(const ReactionData& data, const Request& req, std::span<Output* const> outputs,
                       const std::function<bool()>& good) {
  // The row of each block from C's c.m. angle, which the solution gives.
  Request at_cm = req;
  // One lab angle can belong to two c.m. angles, so the rows are asked for by the c.m. angle,
  // which picks the solution of this block. The block itself is still computed from `req`.
  at_cm.angle_kind = AngleKind::cm_c;
  at_cm.cm_convention = CmConvention::beam;
  at_cm.beam_blocks.clear();
  std::vector<ResultRow> piece;
  int number = 0;
  for (const Request::BeamBlock& bb : req.beam_blocks) {
    Block b = compute_block(data, req, bb.level_c, bb.level_d, bb.energy);
    b.number = ++number;
    b.cm_kinetic = bb.cm_kinetic;
    b.measured = bb;
    for (Output* o : outputs) o->block_begin(b);
    piece.clear();
    const double angle[] = {bb.cm_angle_c};
    compute_rows(data, at_cm, b, angle, piece);
    for (ResultRow& row : piece) {
      // The angle measured is the one the solution was computed from.
      row.requested = bb.lab_angle;
      // Going through the c.m. angle and back can shift the last digits, so the measured value
      // replaces the computed one; a row without a lab angle stays without.
      if (row.v.lab_angle_c) row.v.lab_angle_c = bb.lab_angle;
    }
    for (Output* o : outputs) o->rows(b, piece);
    for (Output* o : outputs) o->block_end(b);
    // Asked after each block, so a failed output stops the run before the next one is computed.
    if (!good()) return false;
  }
  return true;
}

}  // namespace tamsor::calc
