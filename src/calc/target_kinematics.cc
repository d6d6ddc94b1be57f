#include "calc/target_kinematics.h"

#include <cmath>
#include <variant>

#include "calc/output_format.h"
#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "stopping/straggling.h"

namespace tamsor::calc {

namespace {

using namespace tamsor::stopping;

// FWHM of a normal distribution per sigma, 2 sqrt(2 ln 2).
constexpr double fwhm_per_sigma = 2.3548200450309493;
// The reaction depths the thickness term averages over, evenly spread.
constexpr int thickness_samples = 64;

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

StragglingModel model_of(StragglingChoice choice, const StoppingFor& s) {
  const bool srim_column = !s.table->rows.empty() && s.table->rows.front().longitudinal_straggling.has_value();
  if (choice == StragglingChoice::bohr) return StragglingModel::bohr;
  if (choice == StragglingChoice::srim) return StragglingModel::srim_table;
  return srim_column ? StragglingModel::srim_table : StragglingModel::bohr;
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
  target.straggling = model_of(t.straggling, target.stopping);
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

double ResolutionBudget::fwhm() const { return fwhm_per_sigma * total(); }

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
  c.straggling = model_of(t.straggling, t.beam);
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

LossResult<VertexEnergy> vertex_energy(const TargetSetup& t, double t_detector, double theta_deg, double depth) {
  const std::vector<Crossing> crossings = crossings_out(t, t.c, theta_deg, 0, depth);
  VertexEnergy v;
  double energy = t_detector;
  // Through a fixed path dE_in/dE_out = S(E_in) / S(E_out): the integral of
  // dE / S over the path is the path, whatever the energies.
  for (std::size_t k = crossings.size(); k-- > 0;) {
    const Crossing& c = crossings[k];
    LossResult<double> path = path_through(c.layer, theta_deg, 0);
    if (const LossError* e = error_of(path)) return LossError{"C at " + shortest(theta_deg) + " deg: " + e->message};
    LossResult<double> before = energy_before(c.stopping, energy, std::get<double>(path));
    if (const LossError* e = error_of(before))
      return LossError{"C at " + shortest(theta_deg) + " deg, " + c.layer.name + ": " + e->message};
    const double e_in = std::get<double>(before);
    v.d_energy_d_measured = v.d_energy_d_measured * (stopping_unchecked(c.stopping, e_in) /
                                                     stopping_unchecked(c.stopping, energy));
    energy = e_in;
  }
  v.energy = energy;
  // Only the path in the target turns with the angle: L = t_rest / |cos(theta - tilt)|,
  // dL/dtheta = t_rest sign(c) sin(theta - tilt) / c^2, and dE_vertex/dL = S(E_vertex).
  const double psi = (theta_deg - t.tilt_deg) * rad_per_deg;
  const double c = std::cos(psi);
  const double rest = rest_of_target(t, theta_deg, 0, depth);
  const double dl_dtheta = rest * (c > 0 ? 1.0 : -1.0) * std::sin(psi) / (c * c) * rad_per_deg;
  v.d_energy_d_theta = stopping_unchecked(t.c.in_target.value(), v.energy) * dl_dtheta;
  return v;
}

LossResult<BeamAtReaction> beam_for_block(const TargetSetup& t, const Reaction& reaction, double energy_in) {
  return beam_at(t, reaction.mev_per_u * reaction.mass_u[slot_a], energy_in, t.depth);
}

namespace {

// Ex reconstructed from C measured at the detector, the reaction assumed at
// `depth` with the beam as it is there.
struct Reconstructed {
  PointResult point;
  VertexEnergy vertex;
};
LossResult<Reconstructed> reconstruct(const TargetSetup& t, const Masses& m, const BeamAtReaction& beam,
                                      double theta_deg, double t_detector) {
  LossResult<VertexEnergy> v = vertex_energy(t, t_detector, theta_deg, t.depth);
  if (const LossError* e = error_of(v)) return *e;
  Reconstructed r;
  r.vertex = std::get<VertexEnergy>(v);
  r.point = missing_mass_point(m, beam.energy, theta_deg, r.vertex.energy);
  return r;
}

// The spread of the reconstructed Ex when the reaction happens anywhere in
// the target, uniformly, and is reconstructed at the nominal depth.
std::optional<double> thickness_spread(const TargetSetup& t, const ReactionData& data, const Request& req,
                                       const Block& b, const ResultRow& row, const BeamAtReaction& nominal) {
  const double theta = *row.v.lab_angle_c;
  double sum = 0, sum2 = 0;
  Request one = req;
  one.resolution = false;
  for (int k = 0; k < thickness_samples; ++k) {
    const double x = (k + 0.5) / thickness_samples;
    LossResult<BeamAtReaction> beam = beam_at(t, b.ch.m.a, nominal.energy_in, x);
    if (error_of(beam)) return std::nullopt;
    const Block at = compute_block(data, one, b.level_c, b.level_d, std::get<BeamAtReaction>(beam).energy);
    if (!at.frame) return std::nullopt;
    std::vector<ResultRow> rows;
    const double angle[] = {theta};
    compute_rows(data, one, at, angle, rows);
    const ResultRow* same = nullptr;
    for (const ResultRow& r : rows)
      if (r.reached && r.branch_c == row.branch_c) same = &r;
    if (!same) return std::nullopt;
    LossResult<ExitPassage> out = exit_through(t, t.c, same->v.t_c, theta, 0, x);
    if (error_of(out) || !std::get<ExitPassage>(out).energy_at_detector) return std::nullopt;
    LossResult<Reconstructed> rec = reconstruct(t, b.ch.m, nominal, theta, *std::get<ExitPassage>(out).energy_at_detector);
    if (error_of(rec) || !std::get<Reconstructed>(rec).point.excitation) return std::nullopt;
    const double ex = *std::get<Reconstructed>(rec).point.excitation;
    sum += ex;
    sum2 += ex * ex;
  }
  const double mean = sum / thickness_samples;
  const double variance = sum2 / thickness_samples - mean * mean;
  return std::sqrt(std::max(variance, 0.0));
}

}  // namespace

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
      const double theta = *row.v.lab_angle_c;
      LossResult<Reconstructed> rec = reconstruct(t, b.ch.m, *b.beam, theta, *tr.c->energy_at_detector);
      if (const LossError* e = error_of(rec)) return e->message;
      const Reconstructed& r = std::get<Reconstructed>(rec);
      if (r.point.excitation) {
        const double dex_dt = r.point.d_ex_d_t * r.vertex.d_energy_d_measured;
        const double dex_dtheta = r.point.d_ex_d_theta + r.point.d_ex_d_t * r.vertex.d_energy_d_theta;
        const double dex_dbeam = r.point.d_ex_d_beam;
        ResolutionBudget budget;
        // A spread of the beam at the entrance reaches the reaction scaled by
        // S(E_reaction) / S(E_in), the ratio of a fixed path's energies.
        const double spread_in = t.beam_spread ? t.beam_spread->of(b.beam->energy_in) : 0;
        budget.beam_spread = std::fabs(dex_dbeam) * spread_in * (b.beam->stopping / b.beam->stopping_in);
        budget.divergence = std::fabs(r.point.d_ex_d_theta) * t.divergence_deg;
        budget.angle_resolution = std::fabs(dex_dtheta) * t.angle_resolution_deg;
        const double e_res = t.energy_resolution ? t.energy_resolution->of(*tr.c->energy_at_detector) : 0;
        budget.energy_resolution = std::fabs(dex_dt) * e_res;
        budget.thickness = thickness_spread(t, data, req, b, row, *b.beam);
        budget.beam_straggling = std::fabs(dex_dbeam) * b.beam->straggling_sigma;
        budget.c_straggling = std::fabs(dex_dt) * tr.c->straggling_sigma;
        tr.budget = budget;
      }
    }
    row.target = std::move(tr);
  }
  return std::nullopt;
}

std::optional<std::string> target_point(const TargetSetup& t, const ReactionData& data, MeasuredPoint& point) {
  const Masses m = exit_channel(data.reaction, point.level_c, 0).m;
  LossResult<BeamAtReaction> beam = beam_for_block(t, data.reaction, point.energy);
  if (const LossError* e = error_of(beam)) return e->message;
  const BeamAtReaction& bm = std::get<BeamAtReaction>(beam);
  TargetPoint tp;
  tp.energy_at_reaction = bm.energy;
  if (!(point.kinetic > 0)) {
    point.result = missing_mass_point(m, bm.energy, point.angle, point.kinetic);
    point.target = tp;
    return std::nullopt;
  }
  LossResult<Reconstructed> rec = reconstruct(t, m, bm, point.angle, point.kinetic);
  if (const LossError* e = error_of(rec)) return e->message;
  const Reconstructed& r = std::get<Reconstructed>(rec);
  point.result = r.point;
  tp.kinetic_c_vertex = r.vertex.energy;
  if (r.point.excitation) {
    // The sensitivities of the measured energy and angle: through the path back to the vertex.
    point.result.d_ex_d_theta = r.point.d_ex_d_theta + r.point.d_ex_d_t * r.vertex.d_energy_d_theta;
    point.result.d_ex_d_t = r.point.d_ex_d_t * r.vertex.d_energy_d_measured;
    tp.d_ex_d_beam = r.point.d_ex_d_beam;
  }
  point.target = tp;
  return std::nullopt;
}

}  // namespace tamsor::calc
