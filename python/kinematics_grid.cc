#include "kinematics_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <thread>
#include <tuple>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "calc/output.h"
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
  bool brho_c = false, brho_d = false, tof = false, rutherford = false, brho_a = false;
  std::optional<double> level_a, level_b;
  std::size_t states_c = 0, states_d = 0;
};

Extras extras_of(const calc::Request& req) {
  Extras x;
  x.brho_c = req.charge_c && *req.charge_c != 0;
  x.brho_d = req.charge_d && *req.charge_d != 0;
  x.tof = req.flight_path.has_value();
  x.rutherford = req.rutherford;
  x.level_a = req.level_a;
  x.level_b = req.level_b;
  x.brho_a = req.charge_a.has_value();
  x.states_c = req.charge_states_c.size();
  x.states_d = req.charge_states_d.size();
  return x;
}

// The solution columns of the JSON's rows, in its order: those of C and D,
// then what the request adds, by tamsor-calc's own rule.
std::vector<Id> number_ids_of(const calc::Request& req) {
  std::vector<Id> ids = {Id::cm_angle_c, Id::lab_angle_c, Id::kinetic_c, Id::momentum_c,
                         Id::velocity_c, Id::jacobian_c,  Id::cm_angle_d, Id::lab_angle_d,
                         Id::kinetic_d,  Id::momentum_d,  Id::velocity_d, Id::jacobian_d};
  for (Id id : calc::requested_columns(req)) ids.push_back(id);
  return ids;
}

// The names of the columns `ids` (JSON keys or CSV headings by `of`), a
// rigidity column of one of several charge states named with its state in
// the order of the request's states, as tamsor-calc names them.
std::vector<std::string> labels_of(const std::vector<Id>& ids, const calc::Request& req,
                                   std::string_view result_columns::Column::*of) {
  std::vector<std::string> out;
  std::size_t next_c = 0, next_d = 0;
  for (Id id : ids) {
    std::string name(column(id).*of);
    const std::size_t at = name.find(result_columns::charge_mark);
    if (at != std::string::npos) {
      const int q = id == Id::brho_c_state ? req.charge_states_c.at(next_c++) : req.charge_states_d.at(next_d++);
      name.replace(at, result_columns::charge_mark.size(), std::to_string(q));
    }
    out.push_back(std::move(name));
  }
  return out;
}

// The columns of a grid sized for all its rows, and a writer that fills the
// rows [from, to) of them: the threads of a grid each fill their own rows of
// the very arrays the caller receives.
struct Columns {
  double *energy, *level_d, *level_c, *requested;
  std::int64_t* point;
  std::vector<double*> numbers;
  char32_t *branch_c, *branch_d;
  std::uint32_t* note;
};

Columns columns_of(Grid& g, std::size_t rows) {
  for (auto* c : {&g.energy, &g.level_d, &g.level_c, &g.requested}) c->resize(rows);
  g.point.resize(rows);
  for (auto& c : g.numbers) c.resize(rows);
  g.branch_c.resize(rows * branch_width);
  g.branch_d.resize(rows * branch_width);
  g.note.resize(rows);
  Columns c{g.energy.data(), g.level_d.data(), g.level_c.data(), g.requested.data(), g.point.data(),
            {}, g.branch_c.data(), g.branch_d.data(), g.note.data()};
  for (auto& n : g.numbers) c.numbers.push_back(n.data());
  return c;
}

// The branches' names as the fixed-width UCS-4 text of a numpy "<U8" array.
struct BranchWords {
  char32_t word[no_branch + 1][branch_width] = {};
  BranchWords() {
    for (std::uint8_t b = 0; b < no_branch; ++b) {
      const std::string_view name = branch_name(static_cast<Branch>(b));
      for (std::size_t k = 0; k < name.size(); ++k) word[b][k] = static_cast<char32_t>(name[k]);
    }
  }
};

class GridWriter {
 public:
  GridWriter(const Columns& c, const std::vector<Id>& ids, const std::vector<std::string>& headings,
             const calc::Request& req, std::vector<std::string>& notes, std::size_t from, std::size_t to)
      : c_(c), ids_(ids), headings_(headings), extras_(extras_of(req)), notes_(notes), at_(from), end_(to) {
    x_.resize(ids.size());
  }

  // Whether n more rows fit in the rows counted for this writer.
  void expect(std::size_t n) const {
    if (n > end_ - at_) throw std::logic_error("a grid gave more rows than were counted");
  }
  std::size_t at() const { return at_; }

  // A row of the engine: its values where it has a solution; the note with
  // the columns added whose value is no finite number, as the JSON says it.
  void row(const calc::Block& b, const calc::ResultRow& r, std::int64_t point) {
    index(b.energy, b.level_d, b.level_c, r.requested, point);
    if (!r.reached) {
      unsolved(r.note);
      return;
    }
    const RowValues& v = r.v;
    double* x = x_.data();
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
    // The excited entrance pair, as tamsor-calc's columns after the others.
    if (extras_.level_a) x[n++] = *extras_.level_a;
    if (extras_.level_b) x[n++] = *extras_.level_b;
    // The beam's rigidity, a value of the block, then one per charge state.
    if (extras_.brho_a) x[n++] = or_nan(b.brho_a);
    for (std::size_t k = 0; k < extras_.states_c; ++k) x[n++] = r.brho_c_states[k];
    for (std::size_t k = 0; k < extras_.states_d; ++k) x[n++] = r.brho_d_states[k];
    if (n != x_.size()) throw std::logic_error("a row gave other columns than its grid has");
    // An absent value (NaN from or_nan) is null in the JSON without a reason;
    // a value the engine gave that is no finite number is null with one.
    reasons_.clear();
    auto engine_gave = [&](std::size_t i) {
      switch (ids_[i]) {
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
        case Id::brho_a: return b.brho_a.has_value();
        default: return true;
      }
    };
    for (std::size_t i = 0; i < n; ++i) {
      c_.numbers[i][at_] = x[i];
      if (!std::isfinite(x[i]) && engine_gave(i)) {
        if (!reasons_.empty()) reasons_ += "; ";
        reasons_ += headings_[i];
        reasons_ += std::isnan(x[i]) ? " is not a number" : " is infinite";
      }
    }
    branches(branch_code(r.branch_c), branch_code(r.branch_d));
    if (reasons_.empty()) {
      c_.note[at_] = notes_.of(r.note);
    } else {
      scratch_ = r.note;
      if (!scratch_.empty()) scratch_ += "; ";
      scratch_ += reasons_;
      c_.note[at_] = notes_.of(scratch_);
    }
    ++at_;
  }

  // A row that no computation reaches: a bad energy or angle, with why.
  void refused(const calc::Block& b, double requested, std::int64_t point, const std::string& why) {
    expect(1);
    index(b.energy, b.level_d, b.level_c, requested, point);
    unsolved(why);
  }

 private:
  void index(double energy, double level_d, double level_c, double requested, std::int64_t point) {
    c_.energy[at_] = energy;
    c_.level_d[at_] = level_d;
    c_.level_c[at_] = level_c;
    c_.requested[at_] = requested;
    c_.point[at_] = point;
  }
  void branches(std::uint8_t bc, std::uint8_t bd) {
    std::copy(words_.word[bc], words_.word[bc] + branch_width, c_.branch_c + at_ * branch_width);
    std::copy(words_.word[bd], words_.word[bd] + branch_width, c_.branch_d + at_ * branch_width);
  }
  void unsolved(const std::string& note) {
    for (double* c : c_.numbers) c[at_] = nan;
    branches(no_branch, no_branch);
    c_.note[at_] = notes_.of(note);
    ++at_;
  }

  const Columns& c_;
  const std::vector<Id>& ids_;
  const std::vector<std::string>& headings_;
  Extras extras_;
  std::vector<double> x_;
  NoteIndex notes_;
  std::size_t at_, end_;
  std::string reasons_, scratch_;
  BranchWords words_;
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
  // Several states: each one as a single one, none twice; then no column of one state.
  for (auto [given, x, name, states] :
       {std::tuple{&ask.charge_states_c, &p[slot_c], "charge_c", &req.charge_states_c},
        std::tuple{&ask.charge_states_d, &p[slot_d], "charge_d", &req.charge_states_d}}) {
    for (int q : *given) {
      std::optional<int> state;
      if (std::optional<calc::Refusal> r = calc::charge_state(q, *x, name, state)) {
        error = r->message;
        return std::nullopt;
      }
      if (std::find(states->begin(), states->end(), q) != states->end()) {
        error = std::string(name) + ": the charge state " + std::to_string(q) + " is listed twice";
        return std::nullopt;
      }
      states->push_back(q);
    }
  }
  if (!req.charge_states_c.empty()) req.charge_c.reset();
  if (!req.charge_states_d.empty()) req.charge_d.reset();
  if (ask.charge_a_given) {
    if (p[slot_a].nuclide.z == 0) {
      error = "charge_a: " + p[slot_a].name + " is neutral: it has no charge state";
      return std::nullopt;
    }
    if (std::optional<calc::Refusal> r = calc::charge_state(ask.charge_a, p[slot_a], "charge_a", req.charge_a)) {
      error = r->message;
      return std::nullopt;
    }
  }
  if (ask.flight_path)
    if (std::optional<std::string> why = calc::flight_path_problem(*ask.flight_path)) {
      error = "flight_path: " + *why;
      return std::nullopt;
    }
  req.flight_path = ask.flight_path;
  req.rutherford = ask.rutherford;
  for (auto [level, x, name, into] : {std::tuple{ask.level_a, &p[slot_a], "level_a", &req.level_a},
                                      std::tuple{ask.level_b, &p[slot_b], "level_b", &req.level_b}}) {
    if (level == 0) continue;
    if (std::optional<std::string> why = calc::entrance_level_problem(*x, level)) {
      error = std::string(name) + ": " + *why;
      return std::nullopt;
    }
    *into = level;
  }
  if (ask.rutherford && (ask.level_a != 0 || ask.level_b != 0)) {
    error = "rutherford is for elastic scattering, A and B in their ground states (" + data.notation.text + ")";
    return std::nullopt;
  }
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

// The head of block k as tamsor-calc numbers the blocks (level of C, level
// of D, energy), or only its levels and energy where the energy is no
// projectile energy (`fault` says why).
calc::Block head_of(const calc::ReactionData& data, const calc::Request& req, std::size_t k,
                    std::string& fault) {
  const std::size_t ne = req.energies.size(), nd = req.levels_d.size();
  const double level_c = req.levels_c[k / (nd * ne)];
  const double level_d = req.levels_d[k / ne % nd];
  const double e = req.energies[k % ne];
  fault = energy_fault(e);
  if (fault.empty()) return calc::compute_block(data, req, level_c, level_d, e);
  calc::Block b;
  b.energy = e;
  b.level_d = level_d;
  b.level_c = level_c;
  return b;
}

// The rows a block gives without computing them: one per angle, but two for
// a laboratory angle inside a forward cone (as cm_angles_of_lab solves it).
std::size_t rows_of(const calc::Block& b, const calc::Request& req, const std::string& fault,
                    const std::vector<std::string>& angle_faults) {
  const std::size_t na = req.angles.size();
  if (!fault.empty() || !b.frame || req.angle_kind == calc::AngleKind::cm_c) return na;
  const Cone& cone = req.angle_kind == calc::AngleKind::lab_c ? b.cone_c : b.cone_d;
  if (cone.kind != ConeKind::forward || std::isinf(cone.g)) return na;
  std::size_t rows = na;
  for (std::size_t i = 0; i < na; ++i)
    if (angle_faults[i].empty() && req.angles[i] <= cone.half_angle_deg) ++rows;
  return rows;
}

// The heads of the blocks [from, to) and the rows they give; the heads kept
// for the second pass where there are angles enough to pay for their room.
struct PartCount {
  std::vector<calc::Block> heads;
  std::vector<std::string> faults;
  std::size_t rows = 0;
};

PartCount count_part(const calc::ReactionData& data, const calc::Request& req,
                     const std::vector<std::string>& angle_faults, std::size_t from, std::size_t to,
                     bool keep) {
  PartCount c;
  if (keep) {
    c.heads.reserve(to - from);
    c.faults.reserve(to - from);
  }
  std::string fault;
  for (std::size_t k = from; k < to; ++k) {
    calc::Block b = head_of(data, req, k, fault);
    c.rows += rows_of(b, req, fault, angle_faults);
    if (keep) {
      c.heads.push_back(std::move(b));
      c.faults.push_back(fault);
    }
  }
  return c;
}

// The rows of the blocks [from, to), written by `out`.
void fill_part(const calc::ReactionData& data, const calc::Request& req,
               const std::vector<std::string>& angle_faults, std::size_t from_block,
               std::size_t to_block, PartCount& heads, GridWriter& out) {
  const std::size_t na = req.angles.size();
  // The rows of a piece of angles at a time: what compute_rows keeps is
  // bounded by the piece, not by the grid.
  constexpr std::size_t piece = 1024;
  std::vector<calc::ResultRow> rows;
  rows.reserve(2 * piece);
  std::vector<std::int64_t> points;
  points.reserve(2 * piece);
  auto flush = [&](const calc::Block& b) {
    out.expect(rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) out.row(b, rows[j], points[j]);
    rows.clear();
    points.clear();
  };
  auto point = static_cast<std::int64_t>(from_block * na);
  std::string computed_fault;
  calc::Block computed;
  for (std::size_t k = from_block; k < to_block; ++k) {
    const bool kept = !heads.heads.empty();
    if (!kept) computed = head_of(data, req, k, computed_fault);
    const calc::Block& b = kept ? heads.heads[k - from_block] : computed;
    const std::string& fault = kept ? heads.faults[k - from_block] : computed_fault;
    for (std::size_t from = 0; from < na; from += piece) {
      const std::size_t to = std::min(na, from + piece);
      if (!fault.empty()) {
        for (std::size_t i = from; i < to; ++i) out.refused(b, req.angles[i], point++, fault);
        continue;
      }
      // Good angles go to the engine a piece at a time, each bad one gets
      // its note in its place.
      for (std::size_t i = from; i < to; ++i, ++point) {
        if (!angle_faults[i].empty()) {
          flush(b);
          out.refused(b, req.angles[i], point, angle_faults[i]);
          continue;
        }
        const std::size_t before = rows.size();
        calc::compute_rows(data, req, b, std::span<const double>(&req.angles[i], 1), rows);
        points.insert(points.end(), rows.size() - before, point);
      }
      flush(b);
    }
    if (kept) heads.heads[k - from_block] = calc::Block();  // its memory back at once
  }
}

// Runs task(0) to task(n - 1), each on a thread of its own but the first.
template <class Task>
void run_parallel(std::size_t n, const Task& task) {
  std::vector<std::exception_ptr> failed(n);
  auto guarded = [&](std::size_t t) {
    try {
      task(t);
    } catch (...) {
      failed[t] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < n; ++t) workers.emplace_back(guarded, t);
  guarded(0);
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& f : failed)
    if (f) std::rethrow_exception(f);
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
  auto first_block = [&](std::size_t t) { return blocks * t / parts; };
  // First the rows each part gives, so that every column is made once at its
  // size and each part writes its rows straight into their place: no growing,
  // no merging, the first touch of the memory shared by the threads. A block
  // head takes less room than the rows of some angles: kept from the count
  // to the rows where there are enough of them.
  const bool keep = na >= 16;
  std::vector<PartCount> counts(parts);
  run_parallel(parts, [&](std::size_t t) {
    counts[t] = count_part(data, req, angle_faults, first_block(t), first_block(t + 1), keep);
  });
  std::vector<std::size_t> first_row(parts + 1, 0);
  for (std::size_t t = 0; t < parts; ++t) first_row[t + 1] = first_row[t] + counts[t].rows;
  Grid g;
  g.number_ids = number_ids_of(req);
  g.number_keys = labels_of(g.number_ids, req, &result_columns::Column::json);
  const std::vector<std::string> headings = labels_of(g.number_ids, req, &result_columns::Column::csv);
  g.numbers.resize(g.number_ids.size());
  const Columns c = columns_of(g, first_row[parts]);
  std::vector<std::vector<std::string>> notes(parts, std::vector<std::string>{""});
  run_parallel(parts, [&](std::size_t t) {
    GridWriter out(c, g.number_ids, headings, req, notes[t], first_row[t], first_row[t + 1]);
    fill_part(data, req, angle_faults, first_block(t), first_block(t + 1), counts[t], out);
    if (out.at() != first_row[t + 1]) throw std::logic_error("a grid gave fewer rows than were counted");
  });
  // The notes of each part by their place among the notes of the whole.
  NoteIndex all(g.notes);
  for (std::size_t t = 0; t < parts; ++t) {
    std::vector<std::uint32_t> code;
    bool same = true;
    for (const std::string& n : notes[t]) {
      code.push_back(all.of(n));
      same = same && code.back() == code.size() - 1;
    }
    if (same) continue;
    for (std::size_t i = first_row[t]; i < first_row[t + 1]; ++i) c.note[i] = code[c.note[i]];
  }
  return g;
}

}  // namespace tamsor::python
