/*
 * Computes the numbers of one reaction channel. compute_block derives what all angles share
 * (masses, threshold, cones, c.m. frame), and compute_rows then expands each angle into rows that
 * read that block, so the block must come first. A block without a frame gives one noted row per
 * angle; otherwise every solution passes through finish_row, which adds the derived quantities and
 * swaps non-finite ones for a reason. missing_mass_point stands apart: it needs no block and puts
 * the outcome of missing_mass into words.
 */
#include "calc/calculation.h"

#include <cmath>
#include <limits>
#include <string>

#include "calc/constants.h"
#include "calc/output_format.h"
#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "engine/threshold.h"

namespace tamsor::calc {

namespace {

// Only the size of the charge counts, so q = -2 and q = 2 give the same value. A charge of 0 or
// none gives no rigidity, which also keeps the division away from zero.
std::optional<double> rigidity(const std::optional<int>& q, double p) {
  if (!q || *q == 0) return std::nullopt;
  return p / (mev_per_c_per_tesla_metre * std::abs(*q));
}

// The time of flight over the path; none for a particle at rest.
std::optional<double> flight_time(const std::optional<double>& path, double beta) {
  // Written as !(beta > 0) so that a NaN beta is turned away together with zero; beta <= 0 would
  // let it through.
  if (!path || !(beta > 0)) return std::nullopt;
  return *path / (beta * light_metres_per_ns);
}

// The Rutherford cross sections of a row: in the c.m. system at its c.m.
// angle, and in the laboratory at the laboratory angles of C and of D, summed
// over every c.m. angle that sends the particle there (sigma_cm / |J|); none
// in the laboratory for a particle at rest.
void add_rutherford(const ReactionData& data, const Block& b, ResultRow& row) {
  // The frame is read unchecked, so callers must have ruled out a block below the threshold, as
  // rows_of_angle does before finish_row.
  const CmFrame& f = *b.frame;
  const int z_a = data.reaction.particles[slot_a].z, z_b = data.reaction.particles[slot_b].z;
  // The total energy less the rest energy of the target is the projectile's own total energy, so
  // this is p/E, its velocity in units of c with the target at rest.
  const double beta_rel = f.lab_momentum / (f.lab_total_energy - b.ch.m.b);
  const double pstar = f.ab_cm_momentum;
  auto sigma = [&](double theta) { return rutherford_cm(z_a, z_b, pstar, beta_rel, theta); };
  row.sigma_cm = sigma(row.v.cm_angle_c * rad_per_deg);
  // The cross section at the laboratory angle of X (C, or D when of_d), from
  // each c.m. angle of X there.
  auto in_lab = [&](const Cone& cone, const std::optional<double>& lab, bool of_d) -> std::optional<double> {
    if (!lab) return std::nullopt;
    const CmSolutions s = cm_angles_of_lab(cone, f.cm_gamma, *lab);
    double sum = 0;
    for (int i = 0; i < s.count; ++i) {
      // sigma takes the c.m. angle of C. C and D leave back to back, so a solution found for D is
      // turned round first: D at 40 deg means C at 140 deg.
      const CmAngle theta_c = of_d ? opposite(s.theta[i]) : s.theta[i];
      const RowValues v = row_at(b.ch, f, b.cone_c, b.cone_d, theta_c);
      const std::optional<double>& j = of_d ? v.j_d : v.j_c;
      // One missing Jacobian drops the whole cross section, since a sum over the remaining
      // solutions would look complete.
      if (!j) return std::nullopt;
      // With sigma 10 and |J| 2 at one solution, and 3 and 0.5 at the other, the sum is 5 + 6 =
      // 11. A Jacobian of 0 makes it non-finite, which finish_row later removes with a note.
      sum += sigma(theta_c.rad) / std::fabs(*j);
    }
    return sum;
  };
  row.sigma_lab_c = in_lab(b.cone_c, row.v.lab_angle_c, false);
  row.sigma_lab_d = in_lab(b.cone_d, row.v.lab_angle_d, true);
}

// A value that is not defined at this point (a divergence, or a quantity of
// a particle at rest) is left out, and the row's note says why.
void add_reason(ResultRow& row, const std::string& reason) {
  if (!row.note.empty()) row.note += "; ";
  row.note += reason;
}
void keep_if_finite(std::optional<double>& x, ResultRow& row, const std::string& reason) {
  // A value that is already absent gets no reason here; only an infinity or a NaN is cleared and
  // explained.
  if (!x || std::isfinite(*x)) return;
  x.reset();
  add_reason(row, reason);
}

// Expects row.v to be filled and the frame to exist. The note about particles at rest is assigned
// first, and later reasons are appended to it, so that order must stay.
void finish_row(const ReactionData& data, const Request& req, const Block& b, ResultRow& row) {
  row.reached = true;
  const bool c_at_rest = !row.v.lab_angle_c, d_at_rest = !row.v.lab_angle_d;
  if (c_at_rest || d_at_rest) {
    row.note = c_at_rest && d_at_rest ? "C and D at rest in the laboratory"
               : c_at_rest            ? "C at rest in the laboratory"
                                      : "D at rest in the laboratory";
    row.note += ": no direction, no Jacobian";
  }
  row.brho_c = rigidity(req.charge_c, row.v.p_c);
  row.brho_d = rigidity(req.charge_d, row.v.p_d);
  // rigidity gives nothing for charge 0 and its result is dereferenced directly, so the lists of
  // charge states must not contain 0.
  for (int q : req.charge_states_c) row.brho_c_states.push_back(*rigidity(q, row.v.p_c));
  for (int q : req.charge_states_d) row.brho_d_states.push_back(*rigidity(q, row.v.p_d));
  row.tof_c = flight_time(req.flight_path, row.v.beta_c);
  row.tof_d = flight_time(req.flight_path, row.v.beta_d);
  if (req.rutherford) add_rutherford(data, b, row);
  keep_if_finite(row.tof_c, row, "no time of flight of C: C at rest in the laboratory");
  keep_if_finite(row.tof_d, row, "no time of flight of D: D at rest in the laboratory");
  // The c.m. cross section can diverge for two reasons, and the momentum tells which one the note
  // should give.
  const std::string no_motion = b.frame->ab_cm_momentum == 0 ? "no relative motion of A and B" : "c.m. angle 0";
  keep_if_finite(row.sigma_cm, row, "Rutherford c.m. cross section infinite (" + no_motion + ")");
  keep_if_finite(row.sigma_lab_c, row, "Rutherford lab cross section of C infinite or undefined");
  keep_if_finite(row.sigma_lab_d, row, "Rutherford lab cross section of D infinite or undefined");
}

std::string beyond(const char* who, const Cone& cone) {
  return std::string("beyond the cone of ") + who + " (half angle " +
         shortest(cone.half_angle_deg) + " deg)";
}

// The rows of one requested angle.
void rows_of_angle(const ReactionData& data, const Request& req, const Block& b, double a,
                   std::vector<ResultRow>& rows) {
  ResultRow row;
  row.requested = a;
  // compute_block leaves the frame empty below the threshold; this return protects every
  // dereference further down.
  if (!b.frame) {
    row.note = "below the threshold";
    rows.push_back(std::move(row));
    return;
  }
  const CmFrame& f = *b.frame;
  if (req.angle_kind == AngleKind::cm_c) {
    // An angle from the target's direction is 180 deg less C's from the beam.
    if (cm_from_target(req.cm_convention, b.ch.m.a, b.ch.m.b)) {
      // For a = 30 from the target's direction, C is at 150 deg from the beam and D at 180 - 150 =
      // 30, which is why D's branch is looked up with a itself.
      const CmAngle theta = opposite(cm_angle_deg(a));
      row.v = row_at(b.ch, f, b.cone_c, b.cone_d, theta);
      row.branch_c = branch_at(b.cone_c, theta.deg);
      row.branch_d = branch_at(b.cone_d, a);
      finish_row(data, req, b, row);
      rows.push_back(std::move(row));
      return;
    }
    row.v = row_at(b.ch, f, b.cone_c, b.cone_d, cm_angle_deg(a));
    row.branch_c = branch_at(b.cone_c, a);
    row.branch_d = branch_at(b.cone_d, 180 - a);
    finish_row(data, req, b, row);
    rows.push_back(std::move(row));
    return;
  }
  const bool of_c = req.angle_kind == AngleKind::lab_c;
  const Cone& cone = of_c ? b.cone_c : b.cone_d;
  // The solutions are c.m. angles of the particle the angle was asked for, so the cone has to be
  // that particle's too.
  const CmSolutions s = cm_angles_of_lab(cone, f.cm_gamma, a);
  if (s.count == 0) {
    row.note = beyond(of_c ? "C" : "D", cone);
    rows.push_back(std::move(row));
    return;
  }
  for (int i = 0; i < s.count; ++i) {
    // Each solution starts from a copy that carries the requested angle, so two solutions become
    // two separate rows.
    ResultRow r = row;
    r.v = row_at(b.ch, f, b.cone_c, b.cone_d, of_c ? s.theta[i] : opposite(s.theta[i]));
    // The angle asked for is the one the solution was computed from.
    if (of_c) {
      // Replaced only when present: a particle at rest has no direction and must stay without one,
      // because finish_row recognises it by the missing angle.
      if (r.v.lab_angle_c) r.v.lab_angle_c = a;
      r.branch_c = s.branch[i];
      r.branch_d = branch_at(b.cone_d, r.v.cm_angle_d);
    } else {
      if (r.v.lab_angle_d) r.v.lab_angle_d = a;
      r.branch_d = s.branch[i];
      r.branch_c = branch_at(b.cone_c, r.v.cm_angle_c);
    }
    finish_row(data, req, b, r);
    rows.push_back(std::move(r));
  }
}

}  // namespace

// The threshold, cone ranges, beam momentum and barrier are set before the early return, so a
// block below the threshold still carries them; its frame, cones and Sommerfeld parameter keep
// their defaults.
Block compute_block(const ReactionData& data, const Request& req, double level_c,
                    double level_d, double energy) {
  Block b;
  b.level_c = level_c;
  b.level_d = level_d;
  b.ch = exit_channel(data.reaction, level_c, level_d, entrance_levels(req));
  b.threshold = closed_form_threshold(b.ch);
  b.cone_ranges_c = cone_energy_ranges(b.ch, Outgoing::c);
  b.energy = energy;
  b.momentum = lab_momentum(energy, b.ch.m.a);
  b.brho_a = rigidity(req.charge_a, b.momentum);
  if (req.rutherford) b.barrier = coulomb_barrier(data.reaction, b.ch.m);
  // An energy exactly equal to the threshold is not below it and goes on to get a frame.
  if (energy < b.threshold) {
    b.below_threshold = true;
    return b;
  }
  b.frame = frame_of(b.ch, b.momentum);
  const CmFrame& f = *b.frame;
  b.cone_c = cone_of(b.ch, f, Outgoing::c);
  b.cone_d = cone_of(b.ch, f, Outgoing::d);
  if (req.rutherford) {
    const double beta_rel = f.lab_momentum / (f.lab_total_energy - b.ch.m.b);
    b.sommerfeld = sommerfeld_parameter(data.reaction.particles[slot_a].z,
                                        data.reaction.particles[slot_b].z, beta_rel);
  }
  return b;
}

// Rows are appended and nothing is cleared, so calls on successive parts of the angle list build
// up one sequence in request order.
void compute_rows(const ReactionData& data, const Request& req, const Block& block,
                  std::span<const double> angles, std::vector<ResultRow>& rows) {
  for (double a : angles) rows_of_angle(data, req, block, a, rows);
}

PointResult missing_mass_point(const Masses& m, double t, double theta_deg, double t_c) {
  PointResult out;
  // Assigns only the base part of the result, leaving reason empty for the branches below to fill.
  static_cast<MissingMass&>(out) = missing_mass(m, t, theta_deg, t_c);
  if (out.unreachable) {
    switch (*out.unreachable) {
      case Unreachable::no_kinetic_energy:
        out.reason = "the kinetic energy of C must be above 0";
        break;
      case Unreachable::momentum_underflow:
        out.reason = "the momentum of C is below the smallest number (kinetic energy " + shortest(out.c_energy) + " MeV)";
        break;
      case Unreachable::angle_out_of_range:
        out.reason = "the angle must lie between 0 and 180 degrees";
        break;
      case Unreachable::more_than_available:
        out.reason = "C carries more energy than the reaction has (" + shortest(out.c_energy) +
                     " of " + shortest(out.total_energy) + " MeV)";
        break;
      case Unreachable::beyond_kinematic_limit:
        out.reason = "beyond the kinematic limit: D would need a momentum above its energy";
        break;
    }
  } else if (out.below_ground_state()) {
    // Unlike the unreachable cases, this point keeps its computed excitation energy, which is
    // negative here; the text serves as a note beside it.
    out.reason = "below the ground state of D (M_D - m_D = " + shortest(*out.excitation) + " MeV)";
  }
  return out;
}

}  // namespace tamsor::calc
