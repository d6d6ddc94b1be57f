#include "kinematics_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <unordered_map>

#include "calc/output_format.h"

namespace tamsor::python {

namespace {

using result_columns::Id;
using result_columns::column;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double or_nan(const std::optional<double>& x) { return x ? *x : nan; }

std::uint8_t branch_code(Branch b) {
  switch (b) {
    case Branch::single: return 0;
    case Branch::forward: return 1;
    case Branch::backward: return 2;
  }
  return no_branch;
}

// The distinct notes of a grid: most rows have none, many share one.
class NoteIndex {
 public:
  explicit NoteIndex(std::vector<std::string>& notes) : notes_(notes) {}
  std::uint32_t of(const std::string& note) {
    if (note.empty()) return 0;
    auto [at, added] = index_.try_emplace(note, static_cast<std::uint32_t>(notes_.size()));
    if (added) notes_.push_back(note);
    return at->second;
  }

 private:
  std::vector<std::string>& notes_;
  std::unordered_map<std::string, std::uint32_t> index_;
};

// What of the request decides which columns a row has.
struct Extras {
  bool brho_c = false, brho_d = false, tof = false, rutherford = false;
};

Extras extras_of(const calc::Request& req) {
  Extras x;
  x.brho_c = req.charge_c && *req.charge_c != 0;
  x.brho_d = req.charge_d && *req.charge_d != 0;
  x.tof = req.flight_path.has_value();
  x.rutherford = req.rutherford;
  return x;
}

// The solution columns of the JSON's rows, in its order.
std::vector<Id> number_ids_of(const Extras& x) {
  std::vector<Id> ids = {Id::cm_angle_c, Id::lab_angle_c, Id::kinetic_c, Id::momentum_c,
                         Id::velocity_c, Id::jacobian_c,  Id::cm_angle_d, Id::lab_angle_d,
                         Id::kinetic_d,  Id::momentum_d,  Id::velocity_d, Id::jacobian_d};
  if (x.brho_c) ids.push_back(Id::brho_c);
  if (x.brho_d) ids.push_back(Id::brho_d);
  if (x.tof) {
    ids.push_back(Id::tof_c);
    ids.push_back(Id::tof_d);
  }
  if (x.rutherford) {
    ids.push_back(Id::rutherford_cm);
    ids.push_back(Id::rutherford_lab_c);
    ids.push_back(Id::rutherford_lab_d);
  }
  return ids;
}

// Writes the rows of a grid into its columns.
class GridWriter {
 public:
  GridWriter(Grid& g, const calc::Request& req) : g_(g), extras_(extras_of(req)), notes_(g.notes) {
    g_.number_ids = number_ids_of(extras_);
    g_.numbers.resize(g_.number_ids.size());
  }

  void reserve(std::size_t n) {
    for (auto* c : {&g_.energy, &g_.level_d, &g_.level_c, &g_.requested}) c->reserve(n);
    g_.point.reserve(n);
    for (auto& c : g_.numbers) c.reserve(n);
    g_.branch_c.reserve(n);
    g_.branch_d.reserve(n);
    g_.note.reserve(n);
  }

  // A row of the engine: its values where it has a solution; the note with
  // the columns added whose value is no finite number, as the JSON says it.
  void row(const calc::Block& b, const calc::ResultRow& r, std::int64_t point) {
    index(b.energy, b.level_d, b.level_c, r.requested, point);
    if (!r.reached) {
      unsolved(r.note);
      return;
    }
    const RowValues& v = r.v;
    double x[19];
    std::size_t n = 0;
    x[n++] = v.cm_angle_c;
    x[n++] = or_nan(v.lab_angle_c);
    x[n++] = v.t_c;
    x[n++] = v.p_c;
    x[n++] = v.beta_c;
    x[n++] = or_nan(v.j_c);
    x[n++] = v.cm_angle_d;
    x[n++] = or_nan(v.lab_angle_d);
    x[n++] = v.t_d;
    x[n++] = v.p_d;
    x[n++] = v.beta_d;
    x[n++] = or_nan(v.j_d);
    if (extras_.brho_c) x[n++] = or_nan(r.brho_c);
    if (extras_.brho_d) x[n++] = or_nan(r.brho_d);
    if (extras_.tof) {
      x[n++] = or_nan(r.tof_c);
      x[n++] = or_nan(r.tof_d);
    }
    if (extras_.rutherford) {
      x[n++] = or_nan(r.sigma_cm);
      x[n++] = or_nan(r.sigma_lab_c);
      x[n++] = or_nan(r.sigma_lab_d);
    }
    // An absent value (NaN from or_nan) is null in the JSON without a reason;
    // a value the engine gave that is no finite number is null with one.
    reasons_.clear();
    auto engine_gave = [&](std::size_t i) {
      switch (g_.number_ids[i]) {
        case Id::lab_angle_c: return v.lab_angle_c.has_value();
        case Id::jacobian_c: return v.j_c.has_value();
        case Id::lab_angle_d: return v.lab_angle_d.has_value();
        case Id::jacobian_d: return v.j_d.has_value();
        case Id::brho_c: return r.brho_c.has_value();
        case Id::brho_d: return r.brho_d.has_value();
        case Id::tof_c: return r.tof_c.has_value();
        case Id::tof_d: return r.tof_d.has_value();
        case Id::rutherford_cm: return r.sigma_cm.has_value();
        case Id::rutherford_lab_c: return r.sigma_lab_c.has_value();
        case Id::rutherford_lab_d: return r.sigma_lab_d.has_value();
        default: return true;
      }
    };
    for (std::size_t i = 0; i < n; ++i) {
      g_.numbers[i].push(x[i]);
      if (!std::isfinite(x[i]) && engine_gave(i)) {
        if (!reasons_.empty()) reasons_ += "; ";
        reasons_ += column(g_.number_ids[i]).csv;
        reasons_ += std::isnan(x[i]) ? " is not a number" : " is infinite";
      }
    }
    g_.branch_c.push(branch_code(r.branch_c));
    g_.branch_d.push(branch_code(r.branch_d));
    if (reasons_.empty()) {
      g_.note.push(notes_.of(r.note));
    } else {
      scratch_ = r.note;
      if (!scratch_.empty()) scratch_ += "; ";
      scratch_ += reasons_;
      g_.note.push(notes_.of(scratch_));
    }
  }

  // A row that no computation reaches: a bad energy or angle, with why.
  void refused(const calc::Block& b, double requested, std::int64_t point, const std::string& why) {
    index(b.energy, b.level_d, b.level_c, requested, point);
    unsolved(why);
  }

 private:
  void index(double energy, double level_d, double level_c, double requested, std::int64_t point) {
    g_.energy.push(energy);
    g_.level_d.push(level_d);
    g_.level_c.push(level_c);
    g_.requested.push(requested);
    g_.point.push(point);
  }
  void unsolved(const std::string& note) {
    for (auto& c : g_.numbers) c.push(nan);
    g_.branch_c.push(no_branch);
    g_.branch_d.push(no_branch);
    g_.note.push(notes_.of(note));
  }

  Grid& g_;
  Extras extras_;
  NoteIndex notes_;
  std::string reasons_, scratch_;
};

}  // namespace

std::string energy_fault(double energy) {
  if (!std::isfinite(energy))
    return "the projectile energy must be a finite number (" + calc::shortest(energy) + ")";
  if (energy < 0) return "the projectile energy must not be negative (" + calc::shortest(energy) + ")";
  return "";
}

std::string angle_fault(double angle) {
  if (angle >= 0 && angle <= 180) return "";
  return "an angle must lie between 0 and 180 degrees (" + calc::shortest(angle) + ")";
}

std::optional<calc::Request> request_of(const calc::ReactionData& data, const GridAsk& ask,
                                        std::string& error) {
  calc::Request req;
  req.energies = ask.energies;
  req.angles = ask.angles;
  req.levels_d = ask.levels_d;
  req.levels_c = ask.levels_c;
  req.angle_kind = ask.angle_kind;
  const auto& p = data.notation.particles;
  // A charge state as tamsor-calc takes it: by default the particle's Z.
  auto charge = [&](const std::optional<int>& given, const calc::Particle& x, const char* name,
                    std::optional<int>& q) {
    if (!given) {
      if (x.nuclide.z != 0) q = x.nuclide.z;
      return true;
    }
    if (*given != 0 && x.nuclide.z == 0) {
      error = std::string(name) + ": " + x.name + " is neutral";
      return false;
    }
    if (std::abs(*given) > std::abs(x.nuclide.z) || (*given) * x.nuclide.z < 0) {
      error = std::string(name) + ": a charge state of " + x.name + " lies between 1 and " +
              std::to_string(x.nuclide.z);
      return false;
    }
    q = *given;
    return true;
  };
  if (!charge(ask.charge_c, p[slot_c], "charge_c", req.charge_c)) return std::nullopt;
  if (!charge(ask.charge_d, p[slot_d], "charge_d", req.charge_d)) return std::nullopt;
  if (ask.flight_path && !(*ask.flight_path > 0 && std::isfinite(*ask.flight_path))) {
    error = "flight_path: the flight path must be above 0 m";
    return std::nullopt;
  }
  req.flight_path = ask.flight_path;
  req.rutherford = ask.rutherford;
  if (ask.rutherford) {
    const bool elastic = p[slot_c].nuclide.z == p[slot_a].nuclide.z &&
                         p[slot_c].nuclide.a == p[slot_a].nuclide.a && p[slot_c].nucleus &&
                         p[slot_a].nucleus;
    auto ground = [](const std::vector<double>& levels) {
      return std::all_of(levels.begin(), levels.end(), [](double l) { return l == 0; });
    };
    if (!elastic || !ground(ask.levels_d) || !ground(ask.levels_c)) {
      error = "rutherford is for elastic scattering, C = A in the ground state (" +
              data.notation.text + ")";
      return std::nullopt;
    }
    if (p[slot_a].nuclide.z <= 0 || p[slot_b].nuclide.z <= 0) {
      error = "rutherford needs charged projectile and target";
      return std::nullopt;
    }
  }
  return req;
}

Grid compute_grid(const calc::ReactionData& data, const calc::Request& req) {
  Grid g;
  GridWriter out(g, req);
  const std::size_t na = req.angles.size();
  // One row at least per point; two inside a forward cone.
  out.reserve(std::max<std::size_t>(1, req.levels_c.size() * req.levels_d.size() *
                                           req.energies.size() * na));
  std::vector<std::string> angle_faults(na);
  for (std::size_t i = 0; i < na; ++i) angle_faults[i] = angle_fault(req.angles[i]);
  // The rows of a piece of angles at a time: what compute_rows keeps is
  // bounded by the piece, not by the grid.
  constexpr std::size_t piece = 1024;
  std::vector<calc::ResultRow> rows;
  rows.reserve(2 * piece);
  std::vector<std::int64_t> points;
  points.reserve(2 * piece);
  std::int64_t point = 0;
  for (double level_c : req.levels_c)
    for (double level_d : req.levels_d)
      for (double e : req.energies) {
        const std::string fault = energy_fault(e);
        calc::Block b;
        if (fault.empty()) {
          b = calc::compute_block(data, req, level_c, level_d, e);
        } else {
          b.energy = e;
          b.level_d = level_d;
          b.level_c = level_c;
        }
        for (std::size_t from = 0; from < na; from += piece) {
          const std::size_t to = std::min(na, from + piece);
          if (!fault.empty()) {
            for (std::size_t i = from; i < to; ++i) out.refused(b, req.angles[i], point++, fault);
            continue;
          }
          // Runs of good angles go to the engine together, each bad one
          // gets its note in its place.
          std::size_t i = from;
          while (i < to) {
            if (!angle_faults[i].empty()) {
              out.refused(b, req.angles[i], point++, angle_faults[i]);
              ++i;
              continue;
            }
            std::size_t j = i;
            while (j < to && angle_faults[j].empty()) ++j;
            rows.clear();
            points.clear();
            for (std::size_t k = i; k < j; ++k) {
              const std::size_t before = rows.size();
              calc::compute_rows(data, req, b, std::span<const double>(&req.angles[k], 1), rows);
              points.insert(points.end(), rows.size() - before, point + static_cast<std::int64_t>(k - i));
            }
            for (std::size_t k = 0; k < rows.size(); ++k) out.row(b, rows[k], points[k]);
            point += static_cast<std::int64_t>(j - i);
            i = j;
          }
        }
      }
  return g;
}

}  // namespace tamsor::python
