/*
 * Moves the beam, C and D of a request through the target and puts the results into its rows. The
 * beam comes first: `beam_for_block` converts the mass and calls `beam_at`, and `add_target_rows`
 * does nothing for a block without that beam. For each reached row the products then go outwards
 * through `exit_through`, and C's energy at the detector feeds the resolution budget.
 * `target_point` works the other way, from a measured energy back to the vertex. Failures travel
 * as a LossError or a message, and the first one ends the work.
 */
#include "calc/target_kinematics.h"

#include <cmath>
#include <variant>

#include "calc/output_format.h"
#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "stopping/straggling.h"
#include "target/reaction_in_target.h"
#include "target/resolution_budget.h"
#include "target/vertex.h"

namespace tamsor::calc {

namespace {

using namespace tamsor::stopping;

// Gauss-Legendre points over the depth for the thickness term.
constexpr int thickness_nodes = 16;

// Null when the result holds a value, so a caller may use std::get after the test. The pointer
// refers into `r` and must not outlive it.
template <class T>
const LossError* error_of(const LossResult<T>& r) {
  return std::get_if<LossError>(&r);
}

// A product out of the vertex by the set-up's way out, as the command
// reports it: where it stopped ("Si at 23.1 mg/cm2" along its path) and the
// straggling models of the legs it crossed.
ExitPassage exit_passage(const target::ProductOut& p) {
  ExitPassage out;
  out.energy_at_vertex = p.energy_at_vertex_mev;
  const target::Travel& t = p.travel;
  out.straggling_sigma = t.straggling_sigma_mev;
  bool srim = false, bohr = false;
  for (const Passage& leg : t.legs) {
    // A leg with no path and no width must not name its model: an empty Bohr leg beside a SRIM one
    // would turn "SRIM" into "SRIM+Bohr".
    if (leg.straggling_sigma_mev == 0 && leg.path_mg_cm2 == 0) continue;
    (leg.straggling == StragglingModel::srim_table ? srim : bohr) = true;
  }
  out.straggling_by = srim && bohr ? "SRIM+Bohr" : srim ? "SRIM" : bohr ? "Bohr" : "";
  // A stopped product leaves `energy_at_detector` empty, and `add_target_rows` relies on that to
  // give it no budget.
  if (t.stopped) {
    out.stopped_in = p.way.legs[t.stopped->leg].name + " at " + shortest(t.stopped->depth_mg_cm2) + " mg/cm2";
  } else {
    out.energy_at_detector = t.energy_out_mev;
  }
  out.loss = t.loss();
  return out;
}

}  // namespace

// The terms add in quadrature as independent widths: 0.03 and 0.04 alone give 0.05. An absent
// thickness term counts as 0.
double ResolutionBudget::total() const {
  const double th = thickness.value_or(0);
  return std::sqrt(beam_spread * beam_spread + divergence * divergence + angle_resolution * angle_resolution +
                   energy_resolution * energy_resolution + th * th + beam_straggling * beam_straggling +
                   c_straggling * c_straggling);
}

double ResolutionBudget::fwhm() const { return target::fwhm_per_sigma * total(); }

LossResult<BeamAtReaction> beam_at(const TargetSetup& t, double mass_a, double energy_in) {
  BeamAtReaction b;
  b.energy_in = energy_in;
  // Relativistic momentum from kinetic energy, with mass and energy both in MeV: T = 2 and m = 3
  // give sqrt(2 * 8) = 4, which agrees with E = 5.
  b.momentum_in = std::sqrt(energy_in * (energy_in + 2 * mass_a));
  LossResult<target::Travel> p = target::beam_to_depth(t.setup, energy_in);
  if (const LossError* e = error_of(p)) return LossError{"the " + e->message};
  const target::Travel& s = std::get<target::Travel>(p);
  // Stopping is a valid passage, not a LossError, so it needs its own test before `energy_out_mev`
  // is dereferenced below.
  if (s.stopped)
    return LossError{"the beam stops in the target at " + shortest(s.stopped->depth_mg_cm2) +
                     " mg/cm2, before the reaction depth (" +
                     shortest(t.setup.depth.fraction * t.areal_density_mg_cm2) + " mg/cm2)"};
  const StoppingFor& beam = t.setup.target.beam.stopping;
  b.energy = *s.energy_out_mev;
  b.straggling_sigma = s.straggling_sigma_mev;
  b.stopping = stopping_unchecked(beam, b.energy);
  b.stopping_in = stopping_unchecked(beam, energy_in);
  return b;
}

LossResult<ExitPassage> exit_through(const TargetSetup& t, target::Product p, double t_vertex, double theta_deg) {
  // D leaves opposite to C in azimuth, so with C at 0 the way out is computed at 180.
  const double phi_deg = p == target::Product::c ? t.setup.azimuth_c_deg : t.setup.azimuth_c_deg + 180;
  LossResult<target::ProductOut> r = target::product_out(t.setup, p, theta_deg, phi_deg, t_vertex);
  if (const LossError* e = error_of(r))
    return LossError{std::string(p == target::Product::c ? "C" : "D") + " at " + shortest(theta_deg) +
                     " deg: " + e->message};
  return exit_passage(std::get<target::ProductOut>(r));
}

LossResult<BeamAtReaction> beam_for_block(const TargetSetup& t, const Reaction& reaction, double energy_in) {
  // `beam_at` wants MeV, while the reaction keeps its masses in u.
  return beam_at(t, reaction.mev_per_u * reaction.mass_u[slot_a], energy_in);
}

std::optional<std::string> add_target_rows(const TargetSetup& t, const ReactionData& data, const Request& req,
                                           const Block& b, std::span<ResultRow> rows) {
  // No beam means there is nothing to add, which counts as success. After an error further down,
  // earlier rows keep their target part, while the failing row and those after it get none.
  if (!b.beam) return std::nullopt;
  for (ResultRow& row : rows) {
    if (!row.reached) continue;
    TargetRow tr;
    if (t.follows_c) {
      if (!row.v.lab_angle_c) {
        // Without a lab angle there is no direction to follow, so C is reported as stopped where
        // it was made, with no energy at the detector.
        tr.c = ExitPassage{0, std::nullopt, 0, 0, "", "target at 0 mg/cm2"};
      } else {
        LossResult<ExitPassage> c = exit_through(t, target::Product::c, row.v.t_c, *row.v.lab_angle_c);
        if (const LossError* e = error_of(c)) return e->message;
        tr.c = std::get<ExitPassage>(c);
      }
    }
    if (t.follows_d) {
      if (!row.v.lab_angle_d) {
        tr.d = ExitPassage{0, std::nullopt, 0, 0, "", "target at 0 mg/cm2"};
      } else {
        LossResult<ExitPassage> d = exit_through(t, target::Product::d, row.v.t_d, *row.v.lab_angle_d);
        if (const LossError* e = error_of(d)) return e->message;
        tr.d = std::get<ExitPassage>(d);
      }
    }
    // A detector energy also proves that C has a lab angle, since the branch without one leaves it
    // empty; the dereference of `lab_angle_c` below depends on this.
    if (req.resolution && tr.c && tr.c->energy_at_detector) {
      // The budget of the set-up of C's detector at this angle, with the
      // widths of this row (an energy resolution in % is of C's energy there).
      target::BudgetInputs in;
      in.beam_energy_sigma_mev = t.beam_spread ? t.beam_spread->of(b.beam->energy_in) : 0;
      in.beam_divergence_sigma_deg = t.divergence_deg;
      in.detector_angle_sigma_deg = t.angle_resolution_deg;
      in.detector_energy_sigma_mev = t.energy_resolution ? t.energy_resolution->of(*tr.c->energy_at_detector) : 0;
      in.depth_nodes = thickness_nodes;
      const Masses ground = exit_channel(data.reaction, b.level_c, 0).m;
      const double angle[] = {*row.v.lab_angle_c};
      LossResult<std::vector<target::BudgetRow>> got =
          target::resolution_budget(b.ch, ground, t.for_c, b.beam->energy_in, angle, in);
      if (const LossError* e = error_of(got)) return e->message;
      for (const target::BudgetRow& r : std::get<std::vector<target::BudgetRow>>(got)) {
        // One angle may yield several branches, and only the one of this row belongs here. A
        // budget row with an error is passed over, which leaves the row without a budget and does
        // not fail the request.
        if (r.branch != row.branch_c || r.error) continue;
        ResolutionBudget budget;
        budget.beam_spread = r.term(target::BudgetTerm::beam_energy);
        budget.divergence = r.term(target::BudgetTerm::beam_divergence);
        budget.angle_resolution = r.term(target::BudgetTerm::detector_angle);
        budget.energy_resolution = r.term(target::BudgetTerm::detector_energy);
        budget.thickness = r.term(target::BudgetTerm::target_thickness);
        budget.beam_straggling = r.term(target::BudgetTerm::beam_straggling);
        budget.c_straggling = r.term(target::BudgetTerm::c_straggling);
        tr.budget = budget;
      }
    }
    row.target = std::move(tr);
  }
  return std::nullopt;
}

std::optional<std::string> target_point(const TargetSetup& t, const ReactionData& data, MeasuredPoint& point) {
  const Masses m = exit_channel(data.reaction, point.level_c, 0).m;
  LossResult<target::BeamAtDepth> beam = target::beam_at_depth(t.for_c, point.energy);
  if (const LossError* e = error_of(beam)) return "the " + e->message;
  const target::BeamAtDepth& bm = std::get<target::BeamAtDepth>(beam);
  TargetPoint tp;
  tp.energy_at_reaction = bm.energy_mev;
  // Without a positive energy there is nothing to take back through the layers, so the missing
  // mass uses the measured value as it is and `kinetic_c_vertex` stays unset. The negated test
  // catches NaN too.
  if (!(point.kinetic > 0)) {
    point.result = missing_mass_point(m, bm.energy_mev, point.angle, point.kinetic);
    point.target = tp;
    return std::nullopt;
  }
  const target::Vertex v = target::vertex_of(m, t.for_c, bm, point.angle, point.kinetic);
  if (v.error) return "C at " + shortest(point.angle) + " deg: " + *v.error;
  // The missing mass at the vertex with its reason, the sensitivities those
  // of the measured energy and angle.
  point.result = missing_mass_point(m, bm.energy_mev, point.angle, v.c_energy_at_vertex_mev);
  tp.kinetic_c_vertex = v.c_energy_at_vertex_mev;
  if (point.result.excitation) {
    // `missing_mass_point` was given the vertex energy, so its derivatives refer to the vertex.
    // They are replaced by those for the measured quantities, but only where an excitation energy
    // exists to differentiate.
    point.result.d_ex_d_theta = v.d_ex_d_theta_measured;
    point.result.d_ex_d_t = v.d_ex_d_t_measured;
    tp.d_ex_d_beam = v.at_vertex.d_ex_d_beam;
  }
  point.target = tp;
  return std::nullopt;
}

}  // namespace tamsor::calc
