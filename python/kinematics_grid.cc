#include "kinematics_grid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <thread>
#include <tuple>
#include <span>
#include <unordered_map>

#include "calc/output_format.h"
#include "calc/validate.h"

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

  // Room for one more row in every column: they grow together.
  void room() {
    const std::size_t n = g_.energy.size();
    if (n == rows_reserved_) reserve(n + n / 2 + 16);
  }

  // Room for n rows in every column (each may round its own room up).
  void reserve(std::size_t n) {
    rows_reserved_ = std::max(rows_reserved_, n);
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
      g_.numbers[i].push_unchecked(x[i]);
      if (!std::isfinite(x[i]) && engine_gave(i)) {
        if (!reasons_.empty()) reasons_ += "; ";
        reasons_ += column(g_.number_ids[i]).csv;
        reasons_ += std::isnan(x[i]) ? " is not a number" : " is infinite";
      }
    }
    g_.branch_c.push_unchecked(branch_code(r.branch_c));
    g_.branch_d.push_unchecked(branch_code(r.branch_d));
    if (reasons_.empty()) {
      g_.note.push_unchecked(notes_.of(r.note));
    } else {
      scratch_ = r.note;
      if (!scratch_.empty()) scratch_ += "; ";
      scratch_ += reasons_;
      g_.note.push_unchecked(notes_.of(scratch_));
    }
  }

  // A row that no computation reaches: a bad energy or angle, with why.
  void refused(const calc::Block& b, double requested, std::int64_t point, const std::string& why) {
    index(b.energy, b.level_d, b.level_c, requested, point);
    unsolved(why);
  }

 private:
  void index(double energy, double level_d, double level_c, double requested, std::int64_t point) {
    room();
    g_.energy.push_unchecked(energy);
    g_.level_d.push_unchecked(level_d);
    g_.level_c.push_unchecked(level_c);
    g_.requested.push_unchecked(requested);
    g_.point.push_unchecked(point);
  }
  void unsolved(const std::string& note) {
    for (auto& c : g_.numbers) c.push_unchecked(nan);
    g_.branch_c.push_unchecked(no_branch);
    g_.branch_d.push_unchecked(no_branch);
    g_.note.push_unchecked(notes_.of(note));
  }

  Grid& g_;
  std::size_t rows_reserved_ = 0;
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
  // Charge states and the flight path by tamsor-calc's own rules and words.
  for (auto [given, x, name, q] : {std::tuple{&ask.charge_c, &p[slot_c], "charge_c", &req.charge_c},
                                   std::tuple{&ask.charge_d, &p[slot_d], "charge_d", &req.charge_d}})
    if (std::optional<calc::Refusal> r = calc::charge_state(*given, *x, name, *q)) {
      error = r->message;
      return std::nullopt;
    }
  if (ask.flight_path)
    if (std::optional<std::string> why = calc::flight_path_problem(*ask.flight_path)) {
      error = "flight_path: " + *why;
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

namespace {

// The rows of the blocks [from, to) of the grid, the blocks numbered as
// tamsor-calc numbers them (level of C, level of D, energy).
Grid compute_part(const calc::ReactionData& data, const calc::Request& req,
                  const std::vector<std::string>& angle_faults, std::size_t from_block,
                  std::size_t to_block) {
  Grid g;
  GridWriter out(g, req);
  const std::size_t na = req.angles.size(), ne = req.energies.size(), nd = req.levels_d.size();
  // One row at least per point; two inside a forward cone.
  out.reserve(std::max<std::size_t>(1, (to_block - from_block) * na));
  // The rows of a piece of angles at a time: what compute_rows keeps is
  // bounded by the piece, not by the grid.
  constexpr std::size_t piece = 1024;
  std::vector<calc::ResultRow> rows;
  rows.reserve(2 * piece);
  std::vector<std::int64_t> points;
  points.reserve(2 * piece);
  auto point = static_cast<std::int64_t>(from_block * na);
  for (std::size_t k = from_block; k < to_block; ++k) {
    const double level_c = req.levels_c[k / (nd * ne)];
    const double level_d = req.levels_d[k / ne % nd];
    const double e = req.energies[k % ne];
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
      // Good angles go to the engine a piece at a time, each bad one gets
      // its note in its place.
      rows.clear();
      points.clear();
      for (std::size_t i = from; i < to; ++i, ++point) {
        if (!angle_faults[i].empty()) {
          for (std::size_t j = 0; j < rows.size(); ++j) out.row(b, rows[j], points[j]);
          rows.clear();
          points.clear();
          out.refused(b, req.angles[i], point, angle_faults[i]);
          continue;
        }
        const std::size_t before = rows.size();
        calc::compute_rows(data, req, b, std::span<const double>(&req.angles[i], 1), rows);
        points.insert(points.end(), rows.size() - before, point);
      }
      for (std::size_t j = 0; j < rows.size(); ++j) out.row(b, rows[j], points[j]);
    }
  }
  return g;
}

// Runs task(0) to task(n - 1) on up to `threads` threads.
template <class Task>
void run_shared(std::size_t n, std::size_t threads, const Task& task) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < n;) task(i);
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < std::min(threads, n); ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
}

// One column of the whole from the parts one after the other, each part's
// memory freed once copied.
template <class T, class Of>
void concatenate(std::vector<Grid>& parts, const Of& column_of, GrowingColumn<T>& into, std::size_t rows) {
  into.reserve(rows);
  for (Grid& p : parts) {
    GrowingColumn<T>& c = column_of(p);
    into.append(c.data(), c.size());
    c = GrowingColumn<T>();
  }
}

// The parts as one grid: a column per task, the tasks on the threads, so
// that the copying (and the first touch of the new memory) is shared too.
Grid merge(std::vector<Grid>& parts, std::size_t threads) {
  if (parts.size() == 1) return std::move(parts[0]);
  Grid g;
  std::size_t rows = 0;
  for (const Grid& p : parts) rows += p.energy.size();
  g.number_ids = parts[0].number_ids;
  g.numbers.resize(g.number_ids.size());
  // The notes of each part by their place among the notes of the whole.
  NoteIndex notes(g.notes);
  std::vector<std::vector<std::uint32_t>> codes(parts.size());
  for (std::size_t t = 0; t < parts.size(); ++t)
    for (const std::string& n : parts[t].notes) codes[t].push_back(notes.of(n));
  const std::size_t fixed = 8;
  run_shared(fixed + g.numbers.size(), threads, [&](std::size_t task) {
    switch (task) {
      case 0: return concatenate(parts, [](Grid& p) -> auto& { return p.energy; }, g.energy, rows);
      case 1: return concatenate(parts, [](Grid& p) -> auto& { return p.level_d; }, g.level_d, rows);
      case 2: return concatenate(parts, [](Grid& p) -> auto& { return p.level_c; }, g.level_c, rows);
      case 3: return concatenate(parts, [](Grid& p) -> auto& { return p.requested; }, g.requested, rows);
      case 4: return concatenate(parts, [](Grid& p) -> auto& { return p.point; }, g.point, rows);
      case 5: return concatenate(parts, [](Grid& p) -> auto& { return p.branch_c; }, g.branch_c, rows);
      case 6: return concatenate(parts, [](Grid& p) -> auto& { return p.branch_d; }, g.branch_d, rows);
      case 7: {
        g.note.reserve(rows);
        for (std::size_t t = 0; t < parts.size(); ++t) {
          const std::uint32_t* c = parts[t].note.data();
          for (std::size_t k = 0; k < parts[t].note.size(); ++k) g.note.push_unchecked(codes[t][c[k]]);
          parts[t].note = GrowingColumn<std::uint32_t>();
        }
        return;
      }
      default: {
        const std::size_t i = task - fixed;
        return concatenate(parts, [i](Grid& p) -> auto& { return p.numbers[i]; }, g.numbers[i], rows);
      }
    }
  });
  return g;
}

}  // namespace

Grid compute_grid(const calc::ReactionData& data, const calc::Request& req, unsigned threads) {
  const std::size_t na = req.angles.size();
  std::vector<std::string> angle_faults(na);
  for (std::size_t i = 0; i < na; ++i) angle_faults[i] = angle_fault(req.angles[i]);
  const std::size_t blocks = req.levels_c.size() * req.levels_d.size() * req.energies.size();
  // Threads only where each has blocks and rows enough to be worth starting.
  const std::size_t most = std::max<std::size_t>(1, std::min(blocks, blocks * na / min_points_per_thread));
  const std::size_t parts = std::clamp<std::size_t>(threads, 1, most);
  if (parts == 1) return compute_part(data, req, angle_faults, 0, blocks);
  std::vector<Grid> grids(parts);
  std::vector<std::thread> workers;
  std::vector<std::exception_ptr> failed(parts);
  for (std::size_t t = 0; t < parts; ++t)
    workers.emplace_back([&, t] {
      try {
        grids[t] = compute_part(data, req, angle_faults, blocks * t / parts, blocks * (t + 1) / parts);
      } catch (...) {
        failed[t] = std::current_exception();
      }
    });
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& f : failed)
    if (f) std::rethrow_exception(f);
  return merge(grids, parts);
}

}  // namespace tamsor::python
