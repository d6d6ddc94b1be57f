#include "calc/calculation.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "calc/constants.h"
#include "calc/output_format.h"
#include "engine/closed_form_frame.h"
#include "engine/cone_closed_form.h"
#include "engine/threshold.h"

namespace tamsor::calc {

namespace {

constexpr double pi = 3.141592653589793;

std::optional<double> rigidity(const std::optional<int>& q, double p) {
  if (!q || *q == 0) return std::nullopt;
  return p / (mev_per_c_per_tesla_metre * std::abs(*q));
}

std::optional<double> flight_time(const std::optional<double>& path, double beta) {
  if (!path) return std::nullopt;
  return *path / (beta * light_metres_per_ns);
}

// The Rutherford cross sections of a row: in the c.m. system at its c.m.
// angle, and in the laboratory at the laboratory angles of C and of D, summed
// over every c.m. angle that sends the particle there (sigma_cm / |J|).
void add_rutherford(const ReactionData& data, const Block& b, ResultRow& row) {
  const CmFrame& f = *b.frame;
  const int z_a = data.reaction.particles[slot_a].z, z_b = data.reaction.particles[slot_b].z;
  const double beta_rel = f.lab_momentum / (f.lab_total_energy - b.ch.m.b);
  const double pstar = f.ab_cm_momentum;
  auto sigma = [&](double theta) { return rutherford_cm(z_a, z_b, pstar, beta_rel, theta); };
  row.sigma_cm = sigma(row.v.cm_angle_c * rad_per_deg);
  double lab_c = 0;
  const CmSolutions sc = cm_angles_of_lab(b.cone_c, f.cm_gamma, row.v.lab_angle_c);
  for (int i = 0; i < sc.count; ++i)
    lab_c += sigma(sc.theta[i]) / std::fabs(row_at(b.ch, f, sc.theta[i]).j_c);
  row.sigma_lab_c = lab_c;
  double lab_d = 0;
  const CmSolutions sd = cm_angles_of_lab(b.cone_d, f.cm_gamma, row.v.lab_angle_d);
  for (int i = 0; i < sd.count; ++i) {
    const double theta_c = pi - sd.theta[i];
    const RowValues v = row_at(b.ch, f, theta_c);
    if (!v.j_d) {
      lab_d = std::numeric_limits<double>::quiet_NaN();
      break;
    }
    lab_d += sigma(theta_c) / std::fabs(*v.j_d);
  }
  row.sigma_lab_d = lab_d;
}

// A value that is not defined at this point (a divergence, or a quantity of
// a particle at rest) is left out, and the row's note says why.
void add_reason(ResultRow& row, const std::string& reason) {
  if (!row.note.empty()) row.note += "; ";
  row.note += reason;
}
void keep_if_finite(std::optional<double>& x, ResultRow& row, const std::string& reason) {
  if (!x || std::isfinite(*x)) return;
  x.reset();
  add_reason(row, reason);
}

void finish_row(const ReactionData& data, const Request& req, const Block& b, ResultRow& row) {
  row.reached = true;
  row.brho_c = rigidity(req.charge_c, row.v.p_c);
  row.brho_d = rigidity(req.charge_d, row.v.p_d);
  row.tof_c = flight_time(req.flight_path, row.v.beta_c);
  row.tof_d = flight_time(req.flight_path, row.v.beta_d);
  if (req.rutherford) add_rutherford(data, b, row);
  if (std::isnan(row.v.j_c))
    add_reason(row, b.frame->out.cd_cm_momentum == 0
                        ? "no Jacobian of C: C and D at rest in the c.m. system"
                        : "no Jacobian of C: C at rest in the laboratory");
  keep_if_finite(row.tof_c, row, "no time of flight of C: C at rest in the laboratory");
  keep_if_finite(row.tof_d, row, "no time of flight of D: D at rest in the laboratory");
  const std::string no_motion = b.frame->ab_cm_momentum == 0 ? "no relative motion of A and B" : "c.m. angle 0";
  keep_if_finite(row.sigma_cm, row, "Rutherford c.m. cross section infinite (" + no_motion + ")");
  keep_if_finite(row.sigma_lab_c, row, "Rutherford lab cross section of C infinite or undefined");
  keep_if_finite(row.sigma_lab_d, row, "Rutherford lab cross section of D infinite or undefined");
}

std::string beyond(const char* who, const ConeOf& cone) {
  return std::string("beyond the cone of ") + who + " (half angle " +
         shortest(cone.half_angle_deg) + " deg)";
}

}  // namespace

Channel channel_with(const Reaction& r, double level_c, double level_d) {
  Channel ch = channel_at(r, level_d);
  if (level_c != 0) {
    ch.m.c = ch.m.c + level_c;
    ch.q = q_value(ch.m);
  }
  return ch;
}

Block compute_block_head(const ReactionData& data, const Request& req, double level_c,
                         double level_d, double energy) {
  Block b;
  b.level_c = level_c;
  b.level_d = level_d;
  b.ch = channel_with(data.reaction, level_c, level_d);
  b.threshold = closed_form_threshold(b.ch);
  b.cone_ranges_c = cone_ranges_of_c(b.ch);
  b.energy = energy;
  b.momentum = series_momentum(energy, b.ch.m.a);
  if (req.rutherford) {
    b.barrier = coulomb_barrier(data.reaction, b.ch.m);
  }
  if (energy < b.threshold) b.below_threshold = true;
  else b.frame = closed_form_frame(b.ch.m, b.momentum);
  if (!b.frame) {
    b.below_threshold = true;
    return b;
  }
  const CmFrame& f = *b.frame;
  b.cone_c = cone_of(f.cm_beta, f.cm_gamma, f.out.c_cm_beta, moves_as_the_target(b.ch, b.ch.m.c));
  b.cone_d = cone_of(f.cm_beta, f.cm_gamma, f.out.d_cm_beta, moves_as_the_target(b.ch, b.ch.m.d));
  if (req.rutherford) {
    const double beta_rel = f.lab_momentum / (f.lab_total_energy - b.ch.m.b);
    b.sommerfeld = data.reaction.particles[slot_a].z * data.reaction.particles[slot_b].z *
                   e_squared_mev_fm / (hbar_c_mev_fm * beta_rel);
  }
  return b;
}

void compute_rows(const ReactionData& data, const Request& req, const Block& b,
                  std::span<const double> angles, std::vector<ResultRow>& out) {
  if (!b.frame) {
    for (double a : angles) {
      ResultRow row;
      row.requested = a;
      row.note = "below the threshold";
      out.push_back(row);
    }
    return;
  }
  const CmFrame& f = *b.frame;
  for (double a : angles) {
    ResultRow row;
    row.requested = a;
    if (req.angle_kind == AngleKind::cm_c) {
      row.v = row_at(b.ch, f, a * rad_per_deg);
      row.v.cm_angle_c = a;
      row.branch_c = branch_at(b.cone_c, a);
      row.branch_d = branch_at(b.cone_d, 180 - a);
      finish_row(data, req, b, row);
      out.push_back(row);
      continue;
    }
    const bool of_c = req.angle_kind == AngleKind::lab_c;
    const ConeOf& cone = of_c ? b.cone_c : b.cone_d;
    const CmSolutions s = cm_angles_of_lab(cone, f.cm_gamma, a);
    if (s.count == 0) {
      row.note = beyond(of_c ? "C" : "D", cone);
      out.push_back(row);
      continue;
    }
    for (int i = 0; i < s.count; ++i) {
      ResultRow r = row;
      const double theta_c = of_c ? s.theta[i] : pi - s.theta[i];
      r.v = row_at(b.ch, f, theta_c);
      // The angle asked for is the one the solution was computed from.
      if (of_c) {
        r.v.lab_angle_c = a;
        r.branch_c = s.branch[i];
        r.branch_d = branch_at(b.cone_d, r.v.cm_angle_d);
      } else {
        r.v.lab_angle_d = a;
        r.branch_d = s.branch[i];
        r.branch_c = branch_at(b.cone_c, r.v.cm_angle_c);
      }
      finish_row(data, req, b, r);
      out.push_back(std::move(r));
    }
  }
}

Block compute_block(const ReactionData& data, const Request& req, double level_c,
                    double level_d, double energy) {
  Block b = compute_block_head(data, req, level_c, level_d, energy);
  b.rows.reserve(req.angles.size() * 2);
  compute_rows(data, req, b, req.angles, b.rows);
  return b;
}

}  // namespace tamsor::calc
