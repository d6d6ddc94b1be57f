/*
 * Works out, for each lab angle and kinematic solution, how much each source of spread widens the
 * reconstructed excitation energy. resolution_budget takes a nominal event at the set-up's depth
 * and turns its derivatives from vertex_of into six terms. For the thickness term it lets
 * measured_energy produce events at the quadrature depths and reconstructs them as if they came
 * from the nominal depth. The beam at those depths is computed once and shared by the angles. A
 * beam refused at the nominal depth ends the call; trouble with a single solution goes into its
 * row's error and the loop moves on.
 */
#include "target/resolution_budget.h"

#include <cmath>
#include <sstream>

#include "target/reaction_in_target.h"
#include "target/vertex.h"

namespace tamsor::target {

namespace {

using stopping::LossError;
using stopping::LossResult;

// Nodes and weights of n-point Gauss-Legendre on [0, 1] (weights summing to
// 1), the roots of P_n by Newton's method from Chebyshev's estimate.
void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0);
  w.assign(n, 0);
  const double pi = 3.141592653589793;
  for (int i = 0; i < n; ++i) {
    // The estimates run from near 1 down to near -1, so the mapped nodes ascend from the front
    // face to the back. For n = 1 the cosine is that of pi / 2, giving z = 0, node 0.5 and weight
    // 1.
    double z = std::cos(pi * (i + 0.75) / (n + 0.5));
    double dp = 1;
    for (int iter = 0; iter < 100; ++iter) {
      // After the recurrence p1 holds P_n(z) and p0 holds P_(n-1)(z), and the derivative below
      // needs both. With n = 1 the loop is skipped, as p1 = z is already P_1.
      double p0 = 1, p1 = z;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (z * p1 - p0) / (z * z - 1);
      const double step = p1 / dp;
      z -= step;
      if (std::fabs(step) < 1e-15) break;
    }
    x[i] = (1 - z) / 2;
    w[i] = 1 / ((1 - z * z) * dp * dp);  // 2 / ((1 - z^2) P'^2) on [-1, 1], halved
  }
}

std::string stopped_text(const char* who, const StopPoint& s) {
  std::ostringstream msg;
  msg.precision(6);
  msg << who << " stops in " << (s.leg == 0 ? std::string("the target")
                                             : "layer " + std::to_string(s.leg))
      << ", " << s.depth_mg_cm2 << " mg/cm2 along its path";
  return msg.str();
}

// The measured energy of the solution on `branch` at the lab angle, the
// reaction at the depth of `at`; or why there is none.
std::variant<double, std::string> measured_energy(const Channel& ch, const Setup& at,
                                                  const Travel& beam, double angle,
                                                  Branch branch) {
  const ReactionInTarget r = reaction_at_depth(ch, at, beam, angle);
  if (r.beam_stopped()) return stopped_text("the beam", *beam.stopped);
  if (r.below_threshold) return std::string("the beam is below the threshold");
  for (int i = 0; i < r.count; ++i) {
    // Solutions are matched by branch, not by index, because their number can change with the
    // depth. If none has the branch, control falls to the last return.
    if (r.solution[i].branch != branch) continue;
    const auto* c = std::get_if<ProductOut>(&r.solution[i].c);
    if (!c) return std::get<LossError>(r.solution[i].c).message;
    if (c->stopped()) return stopped_text("C", *c->travel.stopped);
    return *c->energy_at_detector_mev();
  }
  return std::string("the angle is outside the cone of C");
}

}  // namespace

std::string_view budget_term_name(BudgetTerm t) {
  switch (t) {
    case BudgetTerm::beam_energy: return "beam energy spread";
    case BudgetTerm::beam_divergence: return "beam divergence";
    case BudgetTerm::detector_angle: return "detector angular resolution";
    case BudgetTerm::detector_energy: return "detector energy resolution";
    case BudgetTerm::target_thickness: return "target thickness";
    case BudgetTerm::beam_straggling: return "beam straggling";
    case BudgetTerm::c_straggling: return "straggling of C";
  }
  return "";
}

LossResult<std::vector<BudgetRow>> resolution_budget(const Channel& ch, const Masses& ground,
                                                     const Setup& setup, double beam_energy_mev,
                                                     std::span<const double> lab_angles_deg,
                                                     const BudgetInputs& inputs) {
  // Without points the mean and the spread would both come out 0 and look like a result. One point
  // is accepted, but its thickness term is 0, the mean being that point itself.
  if (inputs.depth_nodes < 1) return LossError{"the depth needs at least one quadrature point"};
  LossResult<BeamAtDepth> beam_r = beam_at_depth(setup, beam_energy_mev);
  if (const auto* e = std::get_if<LossError>(&beam_r)) return *e;
  const BeamAtDepth& beam = std::get<BeamAtDepth>(beam_r);
  LossResult<Travel> beam_travel = beam_to_depth(setup, beam_energy_mev);
  const Travel& nominal_beam = std::get<Travel>(beam_travel);

  // The beam at each depth of the quadrature, once for every angle.
  std::vector<double> nodes, weights;
  gauss_legendre(inputs.depth_nodes, nodes, weights);
  // Each copy differs from the set-up only in its depth fraction; index k ties together node,
  // weight, set-up and beam.
  std::vector<Setup> at_node(nodes.size(), setup);
  // Refusals are stored, not returned, so that a node the beam cannot be carried to becomes an
  // error in the rows that use it.
  std::vector<LossResult<Travel>> beam_at_node;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    at_node[k].depth.fraction = nodes[k];
    beam_at_node.push_back(beam_to_depth(at_node[k], beam_energy_mev));
  }

  std::vector<BudgetRow> rows;
  for (double angle : lab_angles_deg) {
    const LossResult<ReactionInTarget> rr =
        reaction_in_target(ch, setup, beam_energy_mev, angle);
    if (const auto* e = std::get_if<LossError>(&rr)) {
      BudgetRow row;
      row.lab_angle_deg = angle;
      row.error = e->message;
      rows.push_back(row);
      continue;
    }
    const ReactionInTarget& r = std::get<ReactionInTarget>(rr);
    // No continue is needed: with count 0 the loop below does not run, so the angle gets just this
    // one row.
    if (r.count == 0) {
      BudgetRow row;
      row.lab_angle_deg = angle;
      row.error = r.below_threshold ? "the beam is below the threshold at the depth"
                                    : "the angle is outside the cone of C";
      rows.push_back(row);
    }
    for (int i = 0; i < r.count; ++i) {
      BudgetRow row;
      row.lab_angle_deg = angle;
      row.branch = r.solution[i].branch;
      const auto* c = std::get_if<ProductOut>(&r.solution[i].c);
      if (!c) {
        row.error = std::get<LossError>(r.solution[i].c).message;
        rows.push_back(row);
        continue;
      }
      if (c->stopped()) {
        row.error = stopped_text("C", *c->travel.stopped);
        rows.push_back(row);
        continue;
      }
      const double measured = *c->energy_at_detector_mev();
      row.c_energy_at_vertex_mev = c->energy_at_vertex_mev;
      row.c_energy_at_detector_mev = measured;
      const Vertex v = vertex_of(ground, setup, beam, angle, measured);
      if (v.error || !v.at_vertex.excitation) {
        row.error = v.error ? *v.error : std::string("no kinematics reaches the point");
        rows.push_back(row);
        continue;
      }
      row.d_ex_d_beam = v.d_ex_d_beam;
      row.d_ex_d_theta_kinematic = v.at_vertex.d_ex_d_theta;
      row.d_ex_d_theta_measured = v.d_ex_d_theta_measured;
      row.d_ex_d_t_measured = v.d_ex_d_t_measured;
      row.beam_straggling_sigma_mev = nominal_beam.straggling_sigma_mev;
      row.c_straggling_sigma_mev = c->straggling_sigma_mev();

      // The thickness: Ex reconstructed at the set-up's depth from events
      // at each depth of the quadrature.
      double mean = 0, mean_sq = 0;
      std::vector<double> ex(nodes.size());
      for (std::size_t k = 0; k < nodes.size() && !row.error; ++k) {
        if (const auto* e = std::get_if<LossError>(&beam_at_node[k])) {
          row.error = "target thickness: " + e->message;
          break;
        }
        const auto m = measured_energy(ch, at_node[k], std::get<Travel>(beam_at_node[k]),
                                       angle, row.branch);
        if (const auto* why = std::get_if<std::string>(&m)) {
          std::ostringstream msg;
          msg.precision(4);
          msg << "target thickness: at the depth fraction " << nodes[k] << ", " << *why;
          row.error = msg.str();
          break;
        }
        // Uses the nominal set-up and beam, not those of node k: the mismatch between true and
        // assumed depth is what makes Ex vary from node to node.
        const Vertex vk = vertex_of(ground, setup, beam, angle, std::get<double>(m));
        if (vk.error || !vk.at_vertex.excitation) {
          row.error = "target thickness: " +
                      (vk.error ? *vk.error : std::string("no kinematics reaches the point"));
          break;
        }
        ex[k] = *vk.at_vertex.excitation;
        mean += weights[k] * ex[k];
      }
      // Such a row keeps the energies and derivatives filled so far, but its sigma entries and
      // totals stay 0, so readers must look at error first.
      if (row.error) {
        rows.push_back(row);
        continue;
      }
      // A second pass, since the mean must be complete first. The weights sum to 1, so nothing is
      // divided: two points of weight 0.5 with Ex 1.0 and 1.2 MeV give mean 1.1, variance 0.01 and
      // sigma 0.1 MeV.
      for (std::size_t k = 0; k < nodes.size(); ++k)
        mean_sq += weights[k] * ((ex[k] - mean) * (ex[k] - mean));

      // Indexes by enumerator value, so BudgetTerm and budget_terms must change together. Beam
      // straggling below takes at_vertex.d_ex_d_beam, the derivative at the depth, because that
      // spread arises inside the target; row.d_ex_d_beam refers to the energy before it.
      auto set = [&row](BudgetTerm t, double s) { row.sigma[static_cast<std::size_t>(t)] = s; };
      set(BudgetTerm::beam_energy, std::fabs(row.d_ex_d_beam) * inputs.beam_energy_sigma_mev);
      set(BudgetTerm::beam_divergence,
          std::fabs(row.d_ex_d_theta_kinematic) * inputs.beam_divergence_sigma_deg);
      set(BudgetTerm::detector_angle,
          std::fabs(row.d_ex_d_theta_measured) * inputs.detector_angle_sigma_deg);
      set(BudgetTerm::detector_energy,
          std::fabs(row.d_ex_d_t_measured) * inputs.detector_energy_sigma_mev);
      set(BudgetTerm::target_thickness, std::sqrt(mean_sq));
      set(BudgetTerm::beam_straggling,
          std::fabs(v.at_vertex.d_ex_d_beam) * row.beam_straggling_sigma_mev);
      set(BudgetTerm::c_straggling, std::fabs(row.d_ex_d_t_measured) * row.c_straggling_sigma_mev);
      // Terms add in quadrature: 0.03 and 0.04 MeV alone give 0.05 MeV, or about 0.118 MeV FWHM.
      double sum = 0;
      for (double s : row.sigma) sum += s * s;
      row.total_sigma_mev = std::sqrt(sum);
      row.total_fwhm_mev = fwhm_per_sigma * row.total_sigma_mev;
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace tamsor::target
