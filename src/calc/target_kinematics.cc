#include "calc/target_kinematics.h"

#include <cmath>
#include <variant>

#include "calc/output_format.h"
#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "stopping/straggling.h"
#include "target/resolution_budget.h"
#include "target/vertex.h"

namespace tamsor::calc {

namespace {

using namespace tamsor::stopping;

// Gauss-Legendre points over the depth for the thickness term.
constexpr int thickness_nodes = 16;

template <class T>
const LossError* error_of(const LossResult<T>& r) {
  return std::get_if<LossError>(&r);
}

// The rest of the target on the particle's way out: the back face when it
// moves away from the beam's entrance face, else the front face.
double rest_of_target(const TargetSetup& t, double theta_deg, double phi_deg, double depth) {
  const double cosine = normal_cosine(t.tilt_deg, theta_deg, phi_deg);
  const double fraction = cosine > 0 ? 1 - depth : depth;
  return fraction * t.areal_density_mg_cm2;
}

// The crossings of a particle out of the vertex: the rest of the target,
// then its layers turned across its line of flight.
std::vector<Crossing> crossings_out(const TargetSetup& t, const ParticleMatter& p, double theta_deg, double phi_deg,
                                    double depth) {
  std::vector<Crossing> out;
  Crossing target;
  target.layer.name = "target";
  target.layer.areal_density_mg_cm2 = rest_of_target(t, theta_deg, phi_deg, depth);
  target.layer.electrons_per_mg = t.electrons_per_mg;
  target.layer.tilt_deg = t.tilt_deg;
  target.stopping = *p.in_target;
  target.straggling = straggling_model(t.straggling, *target.stopping.table);
  out.push_back(std::move(target));
  for (Crossing c : p.layers) {
    c.layer.tilt_deg = phi_deg == 0 ? theta_deg : -theta_deg;
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

double ResolutionBudget::total() const {
  const double th = thickness.value_or(0);
  return std::sqrt(beam_spread * beam_spread + divergence * divergence + angle_resolution * angle_resolution +
                   energy_resolution * energy_resolution + th * th + beam_straggling * beam_straggling +
                   c_straggling * c_straggling);
}

double ResolutionBudget::fwhm() const { return target::fwhm_per_sigma * total(); }

LossResult<BeamAtReaction> beam_at(const TargetSetup& t, double mass_a, double energy_in, double depth) {
  BeamAtReaction b;
  b.energy_in = energy_in;
  b.momentum_in = std::sqrt(energy_in * (energy_in + 2 * mass_a));
  Crossing c;
  c.layer.name = "target";
  c.layer.areal_density_mg_cm2 = depth * t.areal_density_mg_cm2;
  c.layer.electrons_per_mg = t.electrons_per_mg;
  c.layer.tilt_deg = t.tilt_deg;
  c.stopping = t.beam;
  c.straggling = straggling_model(t.straggling, *t.beam.table);
  LossResult<StackPassage> p = through_layers({c}, energy_in, 0, 0);
  if (const LossError* e = error_of(p)) return LossError{"the beam: " + e->message};
  const StackPassage& s = std::get<StackPassage>(p);
  if (s.stopped)
    return LossError{"the beam stops in the target at " + shortest(s.layers.back().stop_depth_mg_cm2) +
                     " mg/cm2, before the reaction depth (" + shortest(c.layer.areal_density_mg_cm2) + " mg/cm2)"};
  b.energy = s.energy_out_mev;
  b.straggling_sigma = s.straggling_sigma_mev;
  b.stopping = stopping_unchecked(t.beam, b.energy);
  b.stopping_in = stopping_unchecked(t.beam, energy_in);
  return b;
}

LossResult<ExitPassage> exit_through(const TargetSetup& t, const ParticleMatter& p, double t_vertex,
                                     double theta_deg, double phi_deg, double depth) {
  ExitPassage out;
  out.energy_at_vertex = t_vertex;
  const std::vector<Crossing> crossings = crossings_out(t, p, theta_deg, phi_deg, depth);
  LossResult<StackPassage> r = through_layers(crossings, t_vertex, theta_deg, phi_deg);
  if (const LossError* e = error_of(r)) return LossError{p.name + " at " + shortest(theta_deg) + " deg: " + e->message};
  const StackPassage& s = std::get<StackPassage>(r);
  out.straggling_sigma = s.straggling_sigma_mev;
  bool srim = false, bohr = false;
  for (std::size_t i = 0; i < s.layers.size(); ++i) {
    if (s.layers[i].straggling_sigma_mev == 0 && s.layers[i].path_mg_cm2 == 0) continue;
    (crossings[i].straggling == StragglingModel::srim_table ? srim : bohr) = true;
  }
  out.straggling_by = srim && bohr ? "SRIM+Bohr" : srim ? "SRIM" : bohr ? "Bohr" : "";
  if (s.stopped) {
    const Passage& last = s.layers.back();
    out.stopped_in = crossings[s.stopped_in].layer.name + " at " + shortest(last.stop_depth_mg_cm2) + " mg/cm2";
    out.loss = t_vertex;
  } else {
    out.energy_at_detector = s.energy_out_mev;
    out.loss = t_vertex - s.energy_out_mev;
  }
  return out;
}

LossResult<BeamAtReaction> beam_for_block(const TargetSetup& t, const Reaction& reaction, double energy_in) {
  return beam_at(t, reaction.mev_per_u * reaction.mass_u[slot_a], energy_in, t.depth);
}

std::optional<std::string> add_target_rows(const TargetSetup& t, const ReactionData& data, const Request& req,
                                           const Block& b, std::span<ResultRow> rows) {
  if (!b.beam) return std::nullopt;
  for (ResultRow& row : rows) {
    if (!row.reached) continue;
    TargetRow tr;
    if (t.c.in_target) {
      if (!row.v.lab_angle_c) {
        tr.c = ExitPassage{0, std::nullopt, 0, 0, "", "target at 0 mg/cm2"};
      } else {
        LossResult<ExitPassage> c = exit_through(t, t.c, row.v.t_c, *row.v.lab_angle_c, 0, t.depth);
        if (const LossError* e = error_of(c)) return e->message;
        tr.c = std::get<ExitPassage>(c);
      }
    }
    if (t.d.in_target) {
      if (!row.v.lab_angle_d) {
        tr.d = ExitPassage{0, std::nullopt, 0, 0, "", "target at 0 mg/cm2"};
      } else {
        LossResult<ExitPassage> d = exit_through(t, t.d, row.v.t_d, *row.v.lab_angle_d, 180, t.depth);
        if (const LossError* e = error_of(d)) return e->message;
        tr.d = std::get<ExitPassage>(d);
      }
    }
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
  if (const LossError* e = error_of(beam)) return "the beam: " + e->message;
  const target::BeamAtDepth& bm = std::get<target::BeamAtDepth>(beam);
  TargetPoint tp;
  tp.energy_at_reaction = bm.energy_mev;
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
    point.result.d_ex_d_theta = v.d_ex_d_theta_measured;
    point.result.d_ex_d_t = v.d_ex_d_t_measured;
    tp.d_ex_d_beam = v.at_vertex.d_ex_d_beam;
  }
  point.target = tp;
  return std::nullopt;
}

}  // namespace tamsor::calc
