/*
 * Writes the results of a request as CSV, as an aligned table or as JSON. A request is turned into
 * a list of column ids, row_cell or point_cell gives the value of one id, and the chosen writer
 * formats it into the shared buffer text_, which goes to the stream in large pieces. The calls
 * have to come in order: begin, then for each block block_begin, rows and block_end, or points for
 * measured points, and at last end. Numbers that are not finite are left out or replaced by null
 * or words, and in rows and points the note or reason names their columns.
 */
#include "calc/output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/output_format.h"
#include "text/csv_field.h"

namespace tamsor::calc {

namespace {

using result_columns::Id;
using result_columns::column;

// ---------------------------------------------------------------- cells

// One cell: a number, a text, or nothing.
struct Cell {
  // An absent cell is an empty field in CSV, blanks in the table and null in JSON, so "no value"
  // stays distinct from the number 0.
  enum class Kind { absent, number, text } kind = Kind::absent;
  double number = 0;
  std::string_view text;
};

// A number is passed on even when it is infinite or NaN; put_number deals with that later, where
// the column's name is at hand for the note.
Cell num(double x) { return {Cell::Kind::number, x, {}}; }
// Lets an optional value be handed over as it is: an empty one becomes an absent cell, so row_cell
// needs no test of its own for it.
Cell num(const std::optional<double>& x) { return x ? num(*x) : Cell{}; }
// The cell keeps a view and no copy, so the string behind it has to live until the cell is
// written.
Cell text(std::string_view s) { return {Cell::Kind::text, 0, s}; }

// What the cells of a row are computed with besides the block and the row.
struct RowContext {
  // A view of the writer's own reaction_ string, which is why begin fills that string before it
  // builds the context and must not change it afterwards.
  std::string_view reaction;
  AngleKind angle_kind = AngleKind::lab_c;
  // Points to the caller's request, which has to outlive the writer's last block: the table reads
  // the charge state of A through it in each block head that has a B rho.
  const Request* req = nullptr;
  /// Which of several charge states the cell of a state's column is of.
  std::size_t state = 0;
  bool cm_from_target = false;  ///< c.m. angles quoted from the target's direction
};

// ------------------------------------------------ columns of several states

// The names of a column as written: those of the registry, with the charge
// state put in for a column of one state of several.
struct ColumnLabel {
  std::string csv, json, head;
};

// Replaces the first charge mark in the pattern by the number, a negative one with its sign. A
// pattern without the mark comes back unchanged.
std::string with_charge(std::string_view pattern, int q) {
  std::string out(pattern);
  const std::size_t at = out.find(result_columns::charge_mark);
  if (at != std::string::npos) out.replace(at, result_columns::charge_mark.size(), std::to_string(q));
  return out;
}

// Per column its state index among the states of its particle (0 for the
// others) and its names.
void label_columns(const std::vector<Id>& cols, const Request& req, std::vector<std::size_t>& states,
                   std::vector<ColumnLabel>& labels) {
  // C and D are counted apart: the k-th state column of a particle takes the k-th entry of its
  // list. With charge_states_c = {2, 3} the two columns of C get the indices 0 and 1 and the
  // charges 2 and 3. The columns must not outnumber the list, which holds as requested_columns
  // adds one per entry.
  std::size_t next_c = 0, next_d = 0;
  states.clear();
  labels.clear();
  for (Id id : cols) {
    const result_columns::Column& c = column(id);
    std::size_t k = 0;
    int q = 0;
    if (id == Id::brho_c_state) q = req.charge_states_c[k = next_c++];
    if (id == Id::brho_d_state) q = req.charge_states_d[k = next_d++];
    // Pushed for ordinary columns too, so that states and labels keep the same index as cols.
    states.push_back(k);
    if (id == Id::brho_c_state || id == Id::brho_d_state)
      labels.push_back({with_charge(c.csv, q), with_charge(c.json, q), with_charge(c.head, q)});
    else
      labels.push_back({std::string(c.csv), std::string(c.json), std::string(c.head)});
  }
}


// The context of a request's rows.
RowContext context_of(std::string_view reaction, const ReactionData& data, const Request& req) {
  const Reaction& r = data.reaction;
  // The masses of A and B are converted from u to MeV before they are compared, as both arguments
  // need the same unit. The order of the values is that of the fields of RowContext.
  return {reaction, req.angle_kind, &req, 0,
          cm_from_target(req.cm_convention, r.mev_per_u * r.mass_u[slot_a], r.mev_per_u * r.mass_u[slot_b])};
}

// The c.m. angles of a convention other than the beam's take their own
// columns, whose names say where they are measured from.
void apply_cm_convention(std::vector<Id>& ids, const Request& req) {
  // With the beam's convention the ids stay as they are. Otherwise they are exchanged in place, so
  // the column keeps its position and only its name and its value change; the labels therefore
  // have to be made after this call.
  if (req.cm_convention == CmConvention::beam) return;
  for (Id& id : ids) {
    if (id == Id::cm_angle_c) id = Id::cm_angle_c_light_partner;
    else if (id == Id::cm_angle_d) id = Id::cm_angle_d_light_partner;
  }
}

// "1 of 1", "1 of 2", "2 of 2".
std::string_view solution_text(int k, int n) {
  static constexpr std::string_view texts[] = {"1 of 1", "1 of 2", "2 of 2"};
  // The count decides first: (2, 2) gives "2 of 2" and (1, 2) gives "1 of 2", while a count other
  // than 2 gives "1 of 1" whatever k is.
  return n == 2 ? texts[k == 2 ? 2 : 1] : texts[0];
}

// The cell of column `id` in row r of block b; `r` absent for the one line of
// a block without angles, which has the block's values only.
Cell row_cell(Id id, const RowContext& ctx, const Block& b, const ResultRow* r) {
  // False also when there is no row at all, so the helpers below give absent cells for a block
  // without angles.
  const bool reached = r && r->reached;
  // The angle asked for stands in its own column when no solution reaches it.
  auto angle = [&](const auto& solved, AngleKind kind) {
    // If a lab angle of C of 60 deg is asked for and not reached, 60 stands in the column of the
    // lab angle of C and the other angle columns stay empty. This way a row without a solution
    // still tells which angle it belongs to.
    if (reached) return num(solved);
    return r && ctx.angle_kind == kind ? num(r->requested) : Cell{};
  };
  // The values of a row without a solution mean nothing, so they are held back here instead of
  // being written as numbers.
  auto solution = [&](auto value) { return reached ? num(value) : Cell{}; };
  // The largest laboratory angle of the particle: the half angle of a forward
  // cone (two solutions per angle inside it), 90 for the hemisphere (a particle
  // as fast in the c.m. system as the system itself); none when every angle is
  // reached.
  auto cone = [&](const Cone& c) {
    // Without a c.m. frame the block is below the threshold and there is no cone to speak of,
    // whatever the cone's fields hold.
    return b.frame && c.kind != ConeKind::every_angle ? num(c.half_angle_deg) : Cell{};
  };
  // The columns are looked up in three steps: values of the block, values of the row, values of
  // the target calculation. A step that doesn't know the id falls through to the next. The block
  // comes first because its values must appear even when r is null; a new column that needs r
  // belongs below the null test.
  switch (id) {
    case Id::block: return num(b.number);
    case Id::reaction: return text(ctx.reaction);
    case Id::level_d: return num(b.level_d);
    // With beam data these columns show the energy and momentum as they entered, and the value at
    // the reaction has its own column. Without it, both come from the block itself.
    case Id::energy: return num(b.beam ? b.beam->energy_in : b.energy);
    case Id::momentum: return num(b.beam ? b.beam->momentum_in : b.momentum);
    case Id::energy_at_reaction: return b.beam ? num(b.beam->energy) : Cell{};
    case Id::q_value: return num(b.ch.q);
    case Id::cone_c: return cone(b.cone_c);
    case Id::cone_d: return cone(b.cone_d);
    case Id::level_c: return num(b.level_c);
    // A reaction with Q of zero or more has no threshold, so the cell is absent rather than 0.
    case Id::threshold: return b.ch.q < 0 ? num(b.threshold) : Cell{};
    case Id::level_a: return num(b.ch.level_a);
    case Id::level_b: return num(b.ch.level_b);
    case Id::brho_a: return num(b.brho_a);
    case Id::cm_kinetic_energy: return num(b.cm_kinetic);
    case Id::compound_ex: return num(b.compound_ex);
    case Id::measured_kinetic_c: return b.measured ? num(b.measured->kinetic) : Cell{};
    case Id::beam_solution:
      return b.measured ? text(solution_text(b.measured->solution, b.measured->solutions)) : Cell{};
    default: break;
  }
  // From here on the row is dereferenced, so the line of a block without angles has to leave
  // first, with absent cells for the remaining columns.
  if (!r) return {};
  const RowValues& v = r->v;
  switch (id) {
    case Id::requested: return num(r->requested);
    case Id::branch_c: return reached ? text(branch_name(r->branch_c)) : Cell{};
    case Id::branch_d: return reached ? text(branch_name(r->branch_d)) : Cell{};
    case Id::cm_angle_c: return angle(v.cm_angle_c, AngleKind::cm_c);
    case Id::cm_angle_c_light_partner:
      // From the target's direction C's angle is 180 deg less, D's from the
      // beam; an angle asked for is the one the row was computed from.
      if (reached && ctx.angle_kind == AngleKind::cm_c) return num(r->requested);
      // C and D leave back to back in the c.m. system. With C at 30 deg from the beam D is at 150
      // deg, and 150 deg is also the angle of C from the target's direction, so the two values are
      // exchanged instead of being computed again.
      return angle(ctx.cm_from_target ? v.cm_angle_d : v.cm_angle_c, AngleKind::cm_c);
    case Id::cm_angle_d_light_partner: return solution(ctx.cm_from_target ? v.cm_angle_c : v.cm_angle_d);
    case Id::lab_angle_c: return angle(v.lab_angle_c, AngleKind::lab_c);
    case Id::lab_angle_d: {
      // D at rest has no direction: no value, and nothing to explain.
      return angle(v.lab_angle_d, AngleKind::lab_d);
    }
    case Id::kinetic_c: return solution(v.t_c);
    case Id::jacobian_c: return solution(v.j_c);
    case Id::kinetic_d: return solution(v.t_d);
    case Id::jacobian_d: return solution(v.j_d);
    case Id::cm_angle_d: return solution(v.cm_angle_d);
    case Id::momentum_c: return solution(v.p_c);
    case Id::velocity_c: return solution(v.beta_c);
    case Id::momentum_d: return solution(v.p_d);
    case Id::velocity_d: return solution(v.beta_d);
    case Id::brho_c: return num(r->brho_c);
    case Id::brho_d: return num(r->brho_d);
    case Id::tof_c: return num(r->tof_c);
    case Id::tof_d: return num(r->tof_d);
    case Id::rutherford_cm: return num(r->sigma_cm);
    case Id::rutherford_lab_c: return num(r->sigma_lab_c);
    case Id::rutherford_lab_d: return num(r->sigma_lab_d);
    // The index comes from ctx.state, which the writer has to set for the column before it asks
    // for the cell; a stale index would show the rigidity of another charge state.
    case Id::brho_c_state: return reached ? num(r->brho_c_states[ctx.state]) : Cell{};
    case Id::brho_d_state: return reached ? num(r->brho_d_states[ctx.state]) : Cell{};
    case Id::note: return text(r->note);
    default: break;
  }
  // Rows computed without a target end here; the columns left need the energy losses or the
  // resolution budget.
  if (!r->target) return {};
  const TargetRow& t = *r->target;
  const std::optional<ResolutionBudget>& budget = t.budget;
  // Takes the term as a pointer to member, so the missing budget is tested in one place and not
  // once per column.
  auto part = [&](double ResolutionBudget::*term) { return budget ? num((*budget).*term) : Cell{}; };
  switch (id) {
    case Id::kinetic_c_detector: return t.c ? num(t.c->energy_at_detector) : Cell{};
    case Id::loss_c: return t.c ? num(t.c->loss) : Cell{};
    case Id::straggling_c: return t.c ? num(t.c->straggling_sigma) : Cell{};
    case Id::straggling_by_c: return t.c ? text(t.c->straggling_by) : Cell{};
    case Id::stopped_c: return t.c ? text(t.c->stopped_in) : Cell{};
    case Id::kinetic_d_detector: return t.d ? num(t.d->energy_at_detector) : Cell{};
    case Id::loss_d: return t.d ? num(t.d->loss) : Cell{};
    case Id::straggling_d: return t.d ? num(t.d->straggling_sigma) : Cell{};
    case Id::straggling_by_d: return t.d ? text(t.d->straggling_by) : Cell{};
    case Id::stopped_d: return t.d ? text(t.d->stopped_in) : Cell{};
    case Id::sigma_beam_spread: return part(&ResolutionBudget::beam_spread);
    case Id::sigma_divergence: return part(&ResolutionBudget::divergence);
    case Id::sigma_angle_resolution: return part(&ResolutionBudget::angle_resolution);
    case Id::sigma_energy_resolution: return part(&ResolutionBudget::energy_resolution);
    case Id::sigma_thickness: return budget ? num(budget->thickness) : Cell{};
    case Id::sigma_beam_straggling: return part(&ResolutionBudget::beam_straggling);
    case Id::sigma_c_straggling: return part(&ResolutionBudget::c_straggling);
    case Id::sigma_ex: return budget ? num(budget->total()) : Cell{};
    case Id::fwhm_ex: return budget ? num(budget->fwhm()) : Cell{};
    default: return {};
  }
}

// The cell of column `id` of a measured point.
Cell point_cell(Id id, const RowContext& ctx, const MeasuredPoint& p) {
  // Without an excitation energy the derived numbers keep their defaults of 0; this flag keeps
  // those zeros from being shown as results.
  const bool found = p.result.excitation.has_value();
  switch (id) {
    case Id::reaction: return text(ctx.reaction);
    case Id::energy: return num(p.energy);
    case Id::level_c: return num(p.level_c);
    case Id::lab_angle_c: return num(p.angle);
    case Id::kinetic_c: return num(p.kinetic);
    case Id::excitation_d: return num(p.result.excitation);
    case Id::invariant_mass_d: return found ? num(p.result.invariant_mass) : Cell{};
    case Id::cm_angle_c: return found ? num(p.result.cm_angle_c) : Cell{};
    case Id::cm_angle_c_light_partner:
      // A point has no angle of D to exchange with, so the supplement is taken here: 40 deg from
      // the beam becomes 140 deg from the target's direction.
      return found ? num(ctx.cm_from_target ? 180 - p.result.cm_angle_c : p.result.cm_angle_c) : Cell{};
    case Id::dex_dt_c: return found ? num(p.result.d_ex_d_t) : Cell{};
    case Id::dex_dtheta_c: return found ? num(p.result.d_ex_d_theta) : Cell{};
    case Id::reason: return text(p.result.reason);
    case Id::energy_at_reaction: return p.target ? num(p.target->energy_at_reaction) : Cell{};
    case Id::kinetic_c_vertex: return p.target ? num(p.target->kinetic_c_vertex) : Cell{};
    // Needs both: the target calculation that holds the derivative, and an excitation energy for
    // it to be the derivative of.
    case Id::dex_dbeam: return p.target && found ? num(p.target->d_ex_d_beam) : Cell{};
    default: return {};
  }
}

// Appends the text of a number cell to out; an absent value appends nothing,
// and so does one that is no finite number, whose column is named in `reasons`.
void put_number(std::string& out, const Cell& c, Id id, std::string& reasons) {
  // A text cell is passed over as well, so callers have to write texts themselves. A caller that
  // must put something in place of a missing number compares the length of out before and after.
  if (c.kind != Cell::Kind::number) return;
  if (std::isfinite(c.number)) {
    append_shortest(out, c.number);
    return;
  }
  // Phrases are collected over the whole row and joined with "; ", so reasons has to be cleared
  // when a new row starts.
  if (!reasons.empty()) reasons += "; ";
  reasons += column(id).csv;
  reasons += std::isnan(c.number) ? " is not a number" : " is infinite";
}

// The note of a row (or the reason of a point) with the reasons added.
std::string_view note_with(std::string_view note, const std::string& reasons, std::string& scratch) {
  // The result views either the note or scratch. It has to be used before either changes, and
  // scratch has to be a string other than reasons. The usual row without bad numbers costs no
  // copy.
  if (reasons.empty()) return note;
  scratch.assign(note);
  if (!scratch.empty()) scratch += "; ";
  scratch += reasons;
  return scratch;
}

// The note of a row: the last column of every form.
constexpr bool is_note(Id id) { return id == Id::note || id == Id::reason; }

// The table's order of the rows' columns: C, then D, each as angles, energy,
// momentum, velocity and Jacobian, then what the request adds; the block's
// values are in the block's head.
std::vector<Id> table_row_columns(const Request& req) {
  std::vector<Id> c = {Id::branch_c,   Id::cm_angle_c, Id::lab_angle_c, Id::kinetic_c, Id::momentum_c,
                       Id::velocity_c, Id::jacobian_c, Id::branch_d,    Id::cm_angle_d, Id::lab_angle_d,
                       Id::kinetic_d,  Id::momentum_d, Id::velocity_d,  Id::jacobian_d};
  for (Id id : requested_columns(req)) c.push_back(id);
  // Has to stay last: the reasons it shows are gathered while the columns before it are written.
  c.push_back(Id::note);
  return c;
}

// The JSON keys of a solution: the angle, energy, momentum, velocity and
// Jacobian of C and of D, then what the request adds.
std::vector<Id> json_solution_columns(const Request& req) {
  std::vector<Id> c = {Id::branch_c,   Id::branch_d,   Id::cm_angle_c,  Id::lab_angle_c, Id::kinetic_c,
                       Id::momentum_c, Id::velocity_c, Id::jacobian_c,  Id::cm_angle_d,  Id::lab_angle_d,
                       Id::kinetic_d,  Id::momentum_d, Id::velocity_d,  Id::jacobian_d};
  for (Id id : requested_columns(req))
    // The entrance levels and the beam's rigidity are the request's and the block's.
    if (id != Id::level_a && id != Id::level_b && id != Id::brho_a) c.push_back(id);
  // There is no note in this list, as JsonOutput writes it separately, also for rows without a
  // solution, which skip these columns.
  return c;
}

std::vector<Id> table_point_columns(const Request& req) {
  std::vector<Id> c;
  // The reaction is left out because the table's head has already named it.
  for (Id id : point_columns(req))
    if (id != Id::reaction) c.push_back(id);
  return c;
}

// ---------------------------------------------------------------- CSV

class CsvOutput final : public Output {
 public:
  CsvOutput(std::ostream& out, bool points) : Output(out), points_(points) {}

  // Fixes the columns for the whole output and writes the header line. The order matters: the
  // reaction text before the context that views it, and the exchange of the c.m. columns before
  // the labels made from the ids.
  void begin(const ReactionData& data, const Request& req) override {
    reaction_ = data.notation.text;
    ctx_ = context_of(reaction_, data, req);
    cols_ = points_ ? point_columns(req) : row_columns(req);
    apply_cm_convention(cols_, req);
    label_columns(cols_, req, states_, labels_);
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      if (i > 0) text_ += ',';
      append_csv_field(text_, labels_[i].csv);
    }
    text_ += "\r\n";
  }

  // Restarted for each block, so that block_end can tell whether this block had rows.
  void block_begin(const Block&) override { block_rows_ = 0; }

  void rows(const Block& b, std::span<const ResultRow> rows) override {
    for (const ResultRow& r : rows) line([&](Id id) { return row_cell(id, ctx_, b, &r); });
    // Summed up and not assigned, so the rows of a block may come in several calls and an empty
    // call does no harm.
    block_rows_ += rows.size();
  }

  // Passes a null row, which makes row_cell give the block's values and leave the others empty. A
  // block value that is not finite is still named in the note of that line.
  void block_end(const Block& b) override {
    // A block without angles still has its line: the energy, Q, threshold, cones.
    if (block_rows_ == 0) line([&](Id id) { return row_cell(id, ctx_, b, nullptr); });
  }

  // Points belong to no block, so neither block_rows_ nor block_end plays a part here.
  void points(std::span<const MeasuredPoint> points) override {
    for (const MeasuredPoint& p : points) line([&](Id id) { return point_cell(id, ctx_, p); });
  }

 private:
  template <class CellOf>
  void line(const CellOf& cell_of) {
    // Starts a new row's list of bad numbers; without this the note would repeat those of the rows
    // before.
    reasons_.clear();
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      if (i > 0) text_ += ',';
      // Set before cell_of is called, because the cells of the charge state columns are chosen by
      // it.
      ctx_.state = states_[i];
      // A number goes out unquoted through put_number, while texts and the note pass through
      // append_csv_field, which is given the whole field.
      const Cell c = cell_of(cols_[i]);
      if (is_note(cols_[i])) append_csv_field(text_, note_with(c.text, reasons_, scratch_));
      else if (c.kind == Cell::Kind::text) append_csv_field(text_, c.text);
      else put_number(text_, c, cols_[i], reasons_);
    }
    text_ += "\r\n";
    maybe_send();
  }

  bool points_;
  std::string reaction_;
  RowContext ctx_;
  // cols_, states_ and labels_ run in parallel: entry i of each describes the same column, and
  // begin fills them together.
  std::vector<Id> cols_;
  std::vector<std::size_t> states_;
  std::vector<ColumnLabel> labels_;
  std::size_t block_rows_ = 0;
  std::string reasons_, scratch_;
};

// ---------------------------------------------------------------- table

// Rows of cells gathered for alignment, at most `table_group_rows` of them,
// in one string.
class CellGroup {
 public:
  void add(std::string_view cell) {
    // Stores where each cell ends and not where it starts. The cells "ab", "" and "c" give "abc"
    // with the ends 2, 2 and 3, so an empty cell takes no text but still has its entry.
    cells_ += cell;
    ends_.push_back(static_cast<std::uint32_t>(cells_.size()));
  }
  // Only counts; the cells carry no row mark, so each row has to have added the same number of
  // cells.
  void end_row() { ++rows_; }
  std::size_t rows() const { return rows_; }
  std::string_view cell(std::size_t row, std::size_t col, std::size_t ncols) const {
    // Cells lie row after row: with 5 columns, row 2 and column 3 is cell 13, which runs from
    // ends_[12] to ends_[13]. The first cell has no predecessor and starts at 0. The view holds
    // until the next add or clear.
    const std::size_t k = row * ncols + col;
    const std::size_t from = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(cells_).substr(from, ends_[k] - from);
  }
  void clear() {
    // All three are reset together, as the row count and the offsets describe this very text.
    cells_.clear();
    ends_.clear();
    rows_ = 0;
  }

 private:
  std::string cells_;
  std::vector<std::uint32_t> ends_;
  std::size_t rows_ = 0;
};

std::string cone_line(const char* who, const Cone& cone);

// The Lorentz factor of a massless particle (a photon) is no number.
std::string gamma_text(double gamma) {
  return std::isfinite(gamma) ? shortest(gamma) : std::string("none (massless)");
}

// A number of a block's head; what is no finite number is said in words.
std::string head_number(double x) { return std::isfinite(x) ? shortest(x) : std::string("(not finite)"); }

std::string cone_line(const char* who, const Cone& cone) {
  std::string s = std::string("  cone of ") + who + ": ";
  // Two kinds return at once; the forward cone leaves the switch because it alone has an opening
  // angle and a c.m. angle to print.
  switch (cone.kind) {
    case ConeKind::every_angle:
      return s + "none (every angle, one solution each)";
    case ConeKind::hemisphere:
      return s + "hemisphere (up to 90 deg, one solution each)";
    case ConeKind::forward:
      break;
  }
  return s + "half angle " + head_number(cone.half_angle_deg) + " deg, reached at c.m. angle " +
         head_number(cone.edge_cm_deg) + " deg (two solutions inside)";
}

// Formats for reading: a head for the request, a head per block, then rows aligned in columns. The
// width of a column is known only when its cells are, so rows are gathered in group_ and written
// by flush_group when the group is full, when the block ends or, for points, when the output ends.
// Memory thus stays bounded however many rows come.
class TableOutput final : public Output {
 public:
  TableOutput(std::ostream& out, bool points) : Output(out), points_(points) {}

  void begin(const ReactionData& data, const Request& req) override {
    reaction_ = data.notation.text;
    ctx_ = context_of(reaction_, data, req);
    // Kept because block_begin has no request among its arguments but names the compound nucleus.
    compound_ = req.compound;
    text_ += data.notation.text + "  (masses: " + data.mass_source + ")\n";
    const Reaction& r = data.reaction;
    static constexpr const char* slot_name[4] = {"A", "B", "C", "D"};
    // The slots are walked in the order A, B, C, D, which the arrays of particles and masses
    // share, so one index serves the name, the mass and the cast to Slot.
    for (int s = 0; s < 4; ++s) {
      const auto i = static_cast<std::size_t>(s);
      text_ += std::string("  ") + slot_name[s] + " " + data.notation.particles[i].name +
               ": rest mass " + head_number(r.mass_u[i]) + " u = " +
               head_number(rest_energy(r, static_cast<Slot>(s))) + " MeV\n";
    }
    text_ += "  (" + std::string(r.atomic ? "atomic" : "nuclear") + " masses, " +
             head_number(r.mev_per_u) + " MeV/u)\n";
    cols_ = points_ ? table_point_columns(req) : table_row_columns(req);
    apply_cm_convention(cols_, req);
    label_columns(cols_, req, states_, labels_);
    // The measured points have no block line to say the entrance levels.
    if (points_ && req.level_a) text_ += "  A at " + head_number(*req.level_a) + " MeV\n";
    if (points_ && req.level_b) text_ += "  B at " + head_number(*req.level_b) + " MeV\n";
    if (req.cm_convention != CmConvention::beam)
      text_ += std::string("  c.m. angles from the light partner's direction: the ") +
               (ctx_.cm_from_target ? "target's (180 deg less than from the beam)\n" : "beam's (the projectile is the lighter)\n");
    if (points_) text_ += '\n';
    maybe_send();
  }

  // Writes what is common to the block's rows, so the table's columns need not repeat it. Optional
  // parts appear only when the block has them.
  void block_begin(const Block& b) override {
    const auto n = head_number;
    text_ += '\n';
    text_ += reaction_ + ", D at " + n(b.level_d) + " MeV";
    // A level of 0 is the ground state and goes unmentioned for A, B and C; the level of D is
    // named in any case.
    if (b.level_c != 0) text_ += ", C at " + n(b.level_c) + " MeV";
    if (b.ch.level_a != 0) text_ += ", A at " + n(b.ch.level_a) + " MeV";
    if (b.ch.level_b != 0) text_ += ", B at " + n(b.ch.level_b) + " MeV";
    text_ += ": Q = " + n(b.ch.q) + " MeV, ";
    text_ += b.ch.q < 0 ? "threshold " + n(b.threshold) + " MeV\n" : "no threshold\n";
    // An empty list says so in words; otherwise each range gets its line, and one without an upper
    // end is said to be open upwards.
    if (b.cone_ranges_c.empty()) text_ += "  C is in a forward cone at no incident energy\n";
    for (const EnergyRange& e : b.cone_ranges_c) {
      text_ += "  C is in a forward cone for incident energies from " + n(e.from) + " MeV";
      text_ += e.to ? " to " + n(*e.to) + " MeV\n" : " up, with no upper limit\n";
    }
    if (b.beam)
      text_ += "incident lab energy " + n(b.beam->energy_in) + " MeV, momentum " + n(b.beam->momentum_in) +
               " MeV/c; at the reaction " + n(b.energy) + " MeV, momentum " + n(b.momentum) + " MeV/c\n";
    else
      text_ += "incident lab energy " + n(b.energy) + " MeV, momentum " + n(b.momentum) + " MeV/c\n";
    // The charge is read from the request without a test, so a block may carry brho_a only when
    // the request has charge_a.
    if (b.brho_a)
      text_ += "  beam B rho " + n(*b.brho_a) + " T m at charge state " + std::to_string(*ctx_.req->charge_a) + "\n";
    if (b.measured)
      text_ += "  beam energy " + std::string(solution_text(b.measured->solution, b.measured->solutions)) +
               " from C at " + n(b.measured->lab_angle) + " deg with " + n(b.measured->kinetic) + " MeV\n";
    if (b.compound_ex) text_ += "  compound nucleus " + compound_ + " at Ex = " + n(*b.compound_ex) + " MeV\n";
    if (b.cm_kinetic) text_ += "  c.m. kinetic energy T* = " + n(*b.cm_kinetic) + " MeV\n";
    if (b.barrier) {
      text_ += "  Coulomb barrier " + n(b.barrier->cm_mev) + " MeV in the c.m. system (" +
               n(b.barrier->lab_mev) + " MeV incident), R = " + n(b.barrier->radius_fm) + " fm";
      // Without relative motion (a beam energy of 0) eta = Z_A Z_B e^2 / (hbar c beta) is no number.
      if (b.frame && std::isfinite(b.sommerfeld)) text_ += "; Sommerfeld parameter " + n(b.sommerfeld);
      else if (b.frame) text_ += "; no Sommerfeld parameter (no relative motion of A and B)";
      text_ += '\n';
    }
    // Reset before the early return below, so the count of written groups refers to this block
    // even when it has no frame.
    groups_ = 0;
    // Below the threshold there are no c.m. quantities to print and b.frame must not be
    // dereferenced.
    if (!b.frame) {
      text_ += "  below the threshold: no solutions\n";
      maybe_send();
      return;
    }
    const CmFrame& f = *b.frame;
    text_ += "  c.m. system: W = " + n(f.cm_energy) + " MeV, beta = " + n(f.cm_beta) +
             ", gamma = " + n(f.cm_gamma) + ", s = " + n(f.out.invariant_s) + " MeV^2\n";
    text_ += "  A: E* = " + n(f.a_cm_energy) + " MeV, B: E* = " + n(f.b_cm_energy) +
             " MeV, p* = " + n(f.ab_cm_momentum) + " MeV/c\n";
    text_ += "  C: E* = " + n(f.out.c_cm_energy) + " MeV, beta* = " + n(f.out.c_cm_beta) +
             ", gamma* = " + gamma_text(f.out.c_cm_gamma) + "; D: E* = " + n(f.out.d_cm_energy) +
             " MeV, beta* = " + n(f.out.d_cm_beta) + ", gamma* = " + gamma_text(f.out.d_cm_gamma) +
             "; p* = " + n(f.out.cd_cm_momentum) + " MeV/c\n";
    text_ += cone_line("C", b.cone_c) + '\n' + cone_line("D", b.cone_d) + '\n';
    maybe_send();
  }

  void rows(const Block& b, std::span<const ResultRow> rows) override {
    // Rows of such a block are dropped here, so nothing is left in group_ to slip into the next
    // block's table.
    if (!b.frame) return;  // below the threshold: the head says so
    for (const ResultRow& r : rows) row([&](Id id) { return row_cell(id, ctx_, b, &r); });
  }

  // Three cases: rows still waiting are written; a block without rows gets its two header lines;
  // and a block whose rows filled the last group exactly gets nothing more, as group_ is empty and
  // groups_ is above 0.
  void block_end(const Block& b) override {
    // A block with its c.m. system shows its column names even without angles.
    if (b.frame && (group_.rows() > 0 || groups_ == 0)) flush_group();
  }

  void points(std::span<const MeasuredPoint> points) override {
    for (const MeasuredPoint& p : points) row([&](Id id) { return point_cell(id, ctx_, p); });
  }

 protected:
  // Points have no block_end, so their last, partly filled group is written here, or the bare
  // header when there were no points. For blocks this has been done already.
  void finish() override {
    if (points_ && (group_.rows() > 0 || groups_ == 0)) flush_group();
  }

 private:
  template <class CellOf>
  void row(const CellOf& cell_of) {
    reasons_.clear();
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      const Id id = cols_[i];
      ctx_.state = states_[i];
      const Cell c = cell_of(id);
      // The same string is reused for each cell; group_ copies it in add, so clearing it is
      // harmless.
      cell_.clear();
      if (is_note(id)) cell_ = note_with(c.text, reasons_, scratch_);
      else if (c.kind == Cell::Kind::text) cell_ = c.text;
      else put_number(cell_, c, id, reasons_);
      group_.add(cell_);
    }
    group_.end_row();
    // Bounds the rows held in memory. The price is that the column names come again at the head of
    // each group.
    if (group_.rows() == table_group_rows) flush_group();
  }

  // Writes the column names, their units and the rows gathered, aligned in
  // columns: text to the left, numbers to the right, two blanks between.
  void flush_group() {
    // Widths are worked out afresh for each group, from the name, the unit and the cells, so two
    // groups of one block may be spaced differently.
    const std::size_t nc = cols_.size();
    std::vector<std::size_t> width(nc, 0);
    for (std::size_t i = 0; i < nc; ++i) {
      const result_columns::Column& c = column(cols_[i]);
      width[i] = std::max(labels_[i].head.size(), c.unit.size());
      for (std::size_t r = 0; r < group_.rows(); ++r) width[i] = std::max(width[i], group_.cell(r, i, nc).size());
    }
    // width[i] is the largest size among the strings printed in column i, so width[i] - s.size()
    // cannot go below zero and wrap around.
    auto put_line = [&](auto cell_at) {
      // Marks where this line begins in the buffer, which still holds earlier lines that must not
      // be trimmed.
      const std::size_t start = text_.size();
      for (std::size_t i = 0; i < nc; ++i) {
        if (i > 0) text_ += "  ";
        const std::string_view s = cell_at(i);
        const bool left = column(cols_[i]).kind == result_columns::Kind::text;
        if (left) {
          text_ += s;
          text_.append(width[i] - s.size(), ' ');
        } else {
          text_.append(width[i] - s.size(), ' ');
          text_ += s;
        }
      }
      // Removes blanks at the end of the line. If the line is all blanks, the search finds the
      // line break before it or nothing at all; both cases cut back to start and leave an empty
      // line instead of eating into the previous one.
      const std::size_t last = text_.find_last_not_of(' ');
      text_.resize(last == std::string::npos || last < start ? start : last + 1);
      text_ += '\n';
      // Comes after the line is complete: sending empties text_, which would make start wrong in
      // the middle of a line.
      maybe_send();
    };
    put_line([&](std::size_t i) { return std::string_view(labels_[i].head); });
    put_line([&](std::size_t i) { return column(cols_[i]).unit; });
    for (std::size_t r = 0; r < group_.rows(); ++r) put_line([&](std::size_t i) { return group_.cell(r, i, nc); });
    // Emptied after the last line has been copied, since the cells were views of the group's text.
    group_.clear();
    ++groups_;
  }

  bool points_;
  std::string reaction_, compound_;
  RowContext ctx_;
  std::vector<Id> cols_;
  std::vector<std::size_t> states_;
  std::vector<ColumnLabel> labels_;
  CellGroup group_;
  std::size_t groups_ = 0;  // groups written in this block (or of the points)
  std::string cell_, reasons_, scratch_;
};

// ---------------------------------------------------------------- JSON

void json_number(std::string& s, double x) {
  // JSON has no way to write an infinity or NaN as a number, so null takes their place.
  if (std::isfinite(x)) append_shortest(s, x);
  else s += "null";
}
void json_number(std::string& s, const std::optional<double>& x) {
  if (x) json_number(s, *x);
  else s += "null";
}

// Writes one JSON object piece by piece without building it in memory. begin writes the request's
// part and leaves an array open, block_begin and block_end or points add its elements, and finish
// closes it. The text is valid JSON only after end. Commas are put before an element, not after,
// so no method has to know whether another one follows.
class JsonOutput final : public Output {
 public:
  JsonOutput(std::ostream& out, bool points) : Output(out), points_(points) {}

  void begin(const ReactionData& data, const Request& req) override {
    reaction_ = data.notation.text;
    ctx_ = context_of(reaction_, data, req);
    solution_cols_ = json_solution_columns(req);
    apply_cm_convention(solution_cols_, req);
    // Kept for points, which has no column list to exchange ids in and chooses the c.m. column
    // itself.
    cm_convention_ = req.cm_convention != CmConvention::beam;
    label_columns(solution_cols_, req, states_, labels_);
    const Reaction& r = data.reaction;
    text_ += "{\n  \"";
    text_ += column(Id::reaction).json;
    text_ += "\": ";
    append_json_string(text_, data.notation.text);
    text_ += ",\n  \"mass_source\": ";
    append_json_string(text_, data.mass_source);
    text_ += ",\n  \"atomic_masses\": ";
    text_ += r.atomic ? "true" : "false";
    text_ += ",\n  \"mev_per_u\": ";
    json_number(text_, r.mev_per_u);
    text_ += ",\n  \"particles\": {";
    static constexpr const char* slot_name[4] = {"A", "B", "C", "D"};
    for (int s = 0; s < 4; ++s) {
      const auto i = static_cast<std::size_t>(s);
      const Particle& p = data.notation.particles[i];
      // The first particle gets no comma: s is 0 there.
      text_ += s ? ", " : "";
      text_ += std::string("\"") + slot_name[s] + "\": {\"name\": ";
      append_json_string(text_, p.name);
      text_ += ", \"Z\": " + std::to_string(p.nuclide.z) + ", \"A\": " + std::to_string(p.nuclide.a) +
               ", \"mass_u\": ";
      json_number(text_, r.mass_u[i]);
      text_ += ", \"rest_energy_mev\": ";
      json_number(text_, rest_energy(r, static_cast<Slot>(s)));
      text_ += "}";
    }
    text_ += "}";
    // These two keys appear only for a convention other than the beam's, so a reader can take
    // their absence as the beam's.
    if (cm_convention_) {
      text_ += ",\n  \"cm_convention\": \"";
      text_ += cm_convention_name(req.cm_convention);
      text_ += ctx_.cm_from_target ? "\", \"cm_angles_from\": \"target\"" : "\", \"cm_angles_from\": \"beam\"";
    }
    // The keys of the angles, charges and flight path are written for blocks only; with measured
    // points they are left out.
    if (!points_) {
      text_ += ",\n  \"angles_of\": ";
      text_ += req.angle_kind == AngleKind::lab_c ? "\"lab C\"" :
               req.angle_kind == AngleKind::cm_c ? "\"c.m. C\"" : "\"lab D\"";
      text_ += ",\n  \"charge_c\": ";
      text_ += req.charge_c ? std::to_string(*req.charge_c) : "null";
      text_ += ", \"charge_d\": ";
      text_ += req.charge_d ? std::to_string(*req.charge_d) : "null";
      text_ += ", \"flight_path_m\": ";
      json_number(text_, req.flight_path);
      // An excited entrance pair, the beam's charge state, several states of C and D.
      auto states = [this](const char* name, const std::vector<int>& qs) {
        // An empty list leaves its key out altogether, unlike charge_c and charge_d above, which
        // are written as null when not given.
        if (qs.empty()) return;
        text_ += std::string(", \"") + name + "\": [";
        for (std::size_t k = 0; k < qs.size(); ++k) text_ += (k ? ", " : "") + std::to_string(qs[k]);
        text_ += "]";
      };
      states("charge_states_c", req.charge_states_c);
      states("charge_states_d", req.charge_states_d);
      if (req.charge_a) text_ += ", \"charge_a\": " + std::to_string(*req.charge_a);
    }
    // Both levels follow on whichever branch was taken above, as field begins with its own comma
    // and some key has been written before.
    if (req.level_a) field(column(Id::level_a).json, *req.level_a);
    if (req.level_b) field(column(Id::level_b).json, *req.level_b);
    // The bracket stays open until finish.
    text_ += points_ ? ",\n  \"points\": [" : ",\n  \"blocks\": [";
  }

  void block_begin(const Block& b) override {
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    // Set back for each block, as both the comma before a row and the closing bracket depend on
    // it.
    block_rows_ = 0;
    text_ += "    {\"";
    text_ += column(Id::block).json;
    text_ += "\": " + std::to_string(b.number);
    field(column(Id::level_c).json, b.level_c);
    field(column(Id::level_d).json, b.level_d);
    field(column(Id::q_value).json, b.ch.q);
    // The key is written in every block, with null when the reaction has no threshold, so its
    // reader need not ask whether it exists.
    key(column(Id::threshold).json);
    if (b.ch.q < 0) json_number(text_, b.threshold);
    else text_ += "null";
    text_ += ", \"cone_ranges_c\": [";
    for (std::size_t i = 0; i < b.cone_ranges_c.size(); ++i) {
      text_ += i ? ", {\"from\": " : "{\"from\": ";
      json_number(text_, b.cone_ranges_c[i].from);
      text_ += ", \"to\": ";
      // An open upper end is an empty optional and becomes null.
      json_number(text_, b.cone_ranges_c[i].to);
      text_ += "}";
    }
    text_ += "]";
    field(column(Id::energy).json, b.beam ? b.beam->energy_in : b.energy);
    field(column(Id::momentum).json, b.beam ? b.beam->momentum_in : b.momentum);
    if (b.beam) field(column(Id::energy_at_reaction).json, b.beam->energy);
    if (b.brho_a) field(column(Id::brho_a).json, *b.brho_a);
    if (b.cm_kinetic) field(column(Id::cm_kinetic_energy).json, *b.cm_kinetic);
    if (b.compound_ex) field(column(Id::compound_ex).json, *b.compound_ex);
    if (b.measured) {
      key("measured_c");
      // The first key of a nested object is written by hand, because key and field begin with a
      // comma.
      text_ += "{\"lab_angle\": ";
      json_number(text_, b.measured->lab_angle);
      field("kinetic", b.measured->kinetic);
      key(column(Id::beam_solution).json);
      append_json_string(text_, solution_text(b.measured->solution, b.measured->solutions));
      text_ += "}";
    }
    text_ += ", \"below_threshold\": ";
    // The missing frame is what "below the threshold" means throughout the writers.
    text_ += b.frame ? "false" : "true";
    if (b.barrier) {
      text_ += ", \"coulomb_barrier\": {\"radius_fm\": ";
      json_number(text_, b.barrier->radius_fm);
      text_ += ", \"cm_mev\": ";
      json_number(text_, b.barrier->cm_mev);
      text_ += ", \"lab_mev\": ";
      json_number(text_, b.barrier->lab_mev);
      text_ += "}";
      if (b.frame) field("sommerfeld", b.sommerfeld);
    }
    if (b.frame) {
      const CmFrame& f = *b.frame;
      text_ += ",\n     \"cm\": {\"total_energy\": ";
      json_number(text_, f.cm_energy);
      field("beta", f.cm_beta);
      field("gamma", f.cm_gamma);
      field("s", f.out.invariant_s);
      field("a_energy", f.a_cm_energy);
      field("b_energy", f.b_cm_energy);
      field("ab_momentum", f.ab_cm_momentum);
      field("c_energy", f.out.c_cm_energy);
      field("d_energy", f.out.d_cm_energy);
      field("cd_momentum", f.out.cd_cm_momentum);
      field("c_beta", f.out.c_cm_beta);
      field("c_gamma", f.out.c_cm_gamma);
      field("c_beta_gamma", f.out.c_cm_beta_gamma);
      field("d_beta", f.out.d_cm_beta);
      field("d_gamma", f.out.d_cm_gamma);
      field("d_beta_gamma", f.out.d_cm_beta_gamma);
      text_ += "}";
      cone(column(Id::cone_c).json, b.cone_c);
      cone(column(Id::cone_d).json, b.cone_d);
    }
    // Opened for a block below the threshold too, so the key is there in every block, if need be
    // with an empty list.
    text_ += ",\n     \"rows\": [";
    maybe_send();
  }

  void rows(const Block& b, std::span<const ResultRow> rows) override {
    for (const ResultRow& r : rows) {
      // The counter is tested before it is raised: the first row sees 0 and gets no comma, the
      // second sees 1 and gets one.
      text_ += block_rows_++ ? ",\n      {\"" : "\n      {\"";
      text_ += column(Id::requested).json;
      text_ += "\": ";
      json_number(text_, r.requested);
      reasons_.clear();
      // A row that is not reached has just the requested angle and its note, not a long list of
      // nulls.
      if (r.reached)
        for (std::size_t i = 0; i < solution_cols_.size(); ++i) {
          ctx_.state = states_[i];
          put(solution_cols_[i], row_cell(solution_cols_[i], ctx_, b, &r), labels_[i].json);
        }
      // Comes after the solution's columns, when reasons_ is complete; with an empty result the
      // note key is left out.
      const std::string_view note = note_with(r.note, reasons_, scratch_);
      if (!note.empty()) {
        key(column(Id::note).json);
        append_json_string(text_, note);
      }
      text_ += "}";
      maybe_send();
    }
  }

  void block_end(const Block&) override {
    // Without rows the bracket closes on the same line and gives "rows": [].
    text_ += block_rows_ == 0 ? "]}" : "\n     ]}";
    maybe_send();
  }

  void points(std::span<const MeasuredPoint> points) override {
    // The values that exist only together with an excitation energy; their keys are left out for a
    // point without one.
    static constexpr Id found[] = {Id::invariant_mass_d, Id::cm_angle_c, Id::dex_dt_c, Id::dex_dtheta_c};
    for (const MeasuredPoint& p : points) {
      text_ += first_ ? "\n" : ",\n";
      first_ = false;
      text_ += "    {\"";
      text_ += column(Id::energy).json;
      text_ += "\": ";
      reasons_.clear();
      const Cell e = point_cell(Id::energy, ctx_, p);
      // The energy is the first key of the object and so cannot go through put, which begins with
      // a comma. The same test is made by hand: if the text has not grown, no number was written
      // and null fills the gap.
      const std::size_t at = text_.size();
      put_number(text_, e, Id::energy, reasons_);
      if (text_.size() == at) text_ += "null";
      for (Id id : {Id::level_c, Id::lab_angle_c, Id::kinetic_c, Id::excitation_d}) put(id, point_cell(id, ctx_, p));
      if (p.result.excitation) {
        for (Id id : found) {
          // id is the loop's own copy, so the exchange leaves the static list unchanged for the
          // next point.
          if (id == Id::cm_angle_c && cm_convention_) id = Id::cm_angle_c_light_partner;
          put(id, point_cell(id, ctx_, p));
        }
      }
      if (p.target)
        for (Id id : {Id::energy_at_reaction, Id::kinetic_c_vertex, Id::dex_dbeam}) put(id, point_cell(id, ctx_, p));
      const std::string_view reason = note_with(p.result.reason, reasons_, scratch_);
      // Without an excitation energy the reason key is written even if its text is empty. With
      // one, it appears only when there is something to say, such as a value that is not finite.
      if (!p.result.excitation || !reason.empty()) {
        key(column(Id::reason).json);
        append_json_string(text_, reason);
      }
      text_ += "}";
      maybe_send();
    }
  }

 protected:
  // first_ is still true when no block or point was written, and the array then closes on its own
  // line as "[]".
  void finish() override { text_ += first_ ? "]\n}\n" : "\n  ]\n}\n"; }

 private:
  void key(std::string_view name) {
    // Begins with a comma, so the object must already hold at least one key.
    text_ += ", \"";
    text_ += name;
    text_ += "\": ";
  }
  template <class T>
  void field(std::string_view name, const T& x) {
    // A value that is not finite becomes null here without entering reasons_; put is the way for
    // values that the note has to explain.
    key(name);
    json_number(text_, x);
  }
  // A cell under its key (the registry's, or `name`): null when absent or no finite number.
  void put(Id id, const Cell& c, std::string_view name = {}) {
    key(name.empty() ? column(id).json : name);
    if (c.kind == Cell::Kind::text) {
      append_json_string(text_, c.text);
      return;
    }
    // put_number writes nothing for an absent or non-finite value, which would leave a key without
    // a value; the unchanged length shows this.
    const std::size_t at = text_.size();
    put_number(text_, c, id, reasons_);
    if (text_.size() == at) text_ += "null";
  }
  void cone(std::string_view name, const Cone& c) {
    key(name);
    text_ += "{\"kind\": \"";
    text_ += c.kind == ConeKind::every_angle ? "none" : c.kind == ConeKind::hemisphere ? "hemisphere" : "forward";
    text_ += "\"";
    // Without a cone the two angles are left out, not written as null.
    if (c.kind != ConeKind::every_angle) {
      field("half_angle", c.half_angle_deg);
      field("edge_cm_angle", c.edge_cm_deg);
    }
    text_ += "}";
  }

  bool points_;
  bool cm_convention_ = false;  // c.m. angles of another convention than the beam's
  // Shared by blocks and points, as an output has just one of the two arrays.
  bool first_ = true;
  std::string reaction_;
  RowContext ctx_;
  std::vector<Id> solution_cols_;
  std::vector<std::size_t> states_;
  std::vector<ColumnLabel> labels_;
  std::size_t block_rows_ = 0;
  std::string reasons_, scratch_;
};

}  // namespace

void Output::maybe_send() {
  // Small texts stay in the buffer, so the stream gets few large writes. Callers must not hold
  // positions in text_ across this call. A failed write is not looked at here; end reports it.
  if (text_.size() < output_piece_bytes) return;
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

bool Output::end() {
  // Runs first, as it may still add the table's last group or the closing brackets to the buffer.
  finish();
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
  // Asks for the buffer's memory to be given back, since clear alone may keep it.
  text_.shrink_to_fit();
  out_.flush();
  // The stream's failure bits stay set once a write has failed, so this one test after the flush
  // also covers the pieces sent earlier.
  return static_cast<bool>(out_);
}

std::unique_ptr<Output> make_output(OutputKind kind, std::ostream& out, bool points) {
  switch (kind) {
    case OutputKind::csv: return std::make_unique<CsvOutput>(out, points);
    case OutputKind::json: return std::make_unique<JsonOutput>(out, points);
    case OutputKind::table: break;
  }
  // The table stands outside the switch so that each path returns a writer.
  return std::make_unique<TableOutput>(out, points);
}

std::vector<Id> row_columns(const Request& req) {
  // The block's values, then one solution of C and of D (the order of
  // tamsor-export's columns that both have), then what tamsor-calc adds.
  std::vector<Id> c = {Id::block,      Id::reaction,    Id::level_d,    Id::energy,     Id::momentum,
                       Id::q_value,    Id::cone_c,      Id::cone_d,     Id::branch_c,   Id::cm_angle_c,
                       Id::lab_angle_c, Id::kinetic_c,  Id::jacobian_c, Id::branch_d,   Id::lab_angle_d,
                       Id::kinetic_d,  Id::jacobian_d,  Id::level_c,    Id::threshold,  Id::cm_angle_d,
                       Id::momentum_c, Id::velocity_c,  Id::momentum_d, Id::velocity_d};
  // The energy as it was asked for: a c.m. energy, a compound's level, a measured point.
  if (!req.cm_kinetic.empty() || !req.beam_blocks.empty()) c.push_back(Id::cm_kinetic_energy);
  // Adds the column only when the energies were asked for as levels of the compound nucleus; other
  // requests keep the shorter line.
  if (!req.compound_ex.empty()) c.push_back(Id::compound_ex);
  if (!req.beam_blocks.empty()) {
    c.push_back(Id::measured_kinetic_c);
    c.push_back(Id::beam_solution);
  }
  for (Id id : requested_columns(req)) c.push_back(id);
  // The note goes last, after the requested columns: the writers fill it with what they found on
  // the way, and columns_help inserts before it.
  c.push_back(Id::note);
  return c;
}

std::vector<Id> requested_columns(const Request& req) {
  std::vector<Id> c;
  // A charge of 0 adds no column: a neutral particle isn't bent by a magnetic field and has no B
  // rho.
  if (req.charge_c && *req.charge_c != 0) c.push_back(Id::brho_c);
  if (req.charge_d && *req.charge_d != 0) c.push_back(Id::brho_d);
  if (req.flight_path) {
    c.push_back(Id::tof_c);
    c.push_back(Id::tof_d);
  }
  if (req.rutherford) {
    c.push_back(Id::rutherford_cm);
    c.push_back(Id::rutherford_lab_c);
    c.push_back(Id::rutherford_lab_d);
  }
  // The excited entrance pair, the beam's rigidity, a column per charge state.
  if (req.level_a) c.push_back(Id::level_a);
  if (req.level_b) c.push_back(Id::level_b);
  if (req.charge_a) c.push_back(Id::brho_a);
  // The same id is pushed once per charge state; label_columns later tells the copies apart by
  // their order.
  for (std::size_t k = 0; k < req.charge_states_c.size(); ++k) c.push_back(Id::brho_c_state);
  for (std::size_t k = 0; k < req.charge_states_d.size(); ++k) c.push_back(Id::brho_d_state);
  // Placed here so that the three forms of output share it; the table and JSON also give the value
  // in the block's head.
  if (req.target) c.push_back(Id::energy_at_reaction);
  if (req.target_c)
    for (Id id : {Id::kinetic_c_detector, Id::loss_c, Id::straggling_c, Id::straggling_by_c, Id::stopped_c})
      c.push_back(id);
  if (req.target_d)
    for (Id id : {Id::kinetic_d_detector, Id::loss_d, Id::straggling_d, Id::straggling_by_d, Id::stopped_d})
      c.push_back(id);
  if (req.resolution)
    for (Id id : {Id::sigma_beam_spread, Id::sigma_divergence, Id::sigma_angle_resolution, Id::sigma_energy_resolution,
                  Id::sigma_thickness, Id::sigma_beam_straggling, Id::sigma_c_straggling, Id::sigma_ex, Id::fwhm_ex})
      c.push_back(id);
  return c;
}

std::vector<Id> point_columns() {
  return {Id::reaction,      Id::energy,       Id::level_c,          Id::lab_angle_c,
          Id::kinetic_c,     Id::excitation_d, Id::invariant_mass_d, Id::cm_angle_c,
          Id::dex_dt_c,      Id::dex_dtheta_c, Id::reason};
}

std::vector<Id> point_columns(const Request& req) {
  std::vector<Id> c = point_columns();
  // Inserted before the last entry, as the reason has to stay at the end.
  if (req.target) c.insert(c.end() - 1, {Id::energy_at_reaction, Id::kinetic_c_vertex, Id::dex_dbeam});
  return c;
}

// Builds the help from the same functions that choose the columns of a real output, with a request
// that has the options switched on, so a column added there shows up here too.
std::string columns_help() {
  Request every;
  // Any value other than 0 would do; 0 would drop the B rho columns. For the levels below 0 is
  // enough, as only their presence is tested.
  every.charge_c = 1;
  every.charge_d = 1;
  every.flight_path = 1;
  every.rutherford = true;
  every.level_a = 0;
  every.level_b = 0;
  every.charge_a = 1;
  // One state is enough to list the column once; its name is shown as the registry has it, with
  // the charge mark in place.
  every.charge_states_c = {1};
  every.charge_states_d = {1};
  every.target = every.target_c = every.target_d = every.resolution = true;
  std::string s;
  auto list = [&s](const char* title, const std::vector<Id>& ids) {
    s += title;
    for (Id id : ids) {
      const result_columns::Column& c = column(id);
      s += "  ";
      // An empty CSV name marks a key that appears in JSON alone.
      s += c.csv.empty() ? std::string_view("(JSON only)") : c.csv;
      s += "  [";
      s += c.json;
      s += "]\n      ";
      s += c.help;
      s += '\n';
    }
  };
  std::vector<Id> rows = row_columns(every);
  // Not part of row_columns, since JSON writes the requested angle itself; put before the note
  // here.
  rows.insert(rows.end() - 1, Id::requested);
  // What the questions asked backwards and --cm-convention light-partner add.
  for (Id id : {Id::cm_kinetic_energy, Id::compound_ex, Id::measured_kinetic_c, Id::beam_solution,
                Id::cm_angle_c_light_partner, Id::cm_angle_d_light_partner})
    rows.insert(rows.end() - 1, id);
  list("Columns of the rows (CSV header, [JSON key]):\n", rows);
  list("Columns of --missing-mass (CSV header, [JSON key]):\n", point_columns(every));
  return s;
}

}  // namespace tamsor::calc
