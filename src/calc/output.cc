#include "calc/output.h"

#include <cmath>
#include <functional>

#include "calc/constants.h"
#include "calc/output_format.h"

namespace tamsor::calc {

namespace {

// A number as a cell: the shortest round-trip text; nothing for what is not
// defined (NaN), "inf" for a divergence.
void put(std::string& s, double x) {
  if (std::isnan(x)) return;
  append_shortest(s, x);
}
void put(std::string& s, const std::optional<double>& x) {
  if (x) put(s, *x);
}

// The Lorentz factor of a massless particle (a photon) is no number.
std::string gamma_text(double gamma) {
  return std::isfinite(gamma) ? shortest(gamma) : std::string("none (massless)");
}

std::string cone_text(const ConeOf& cone) {
  return cone.kind == ConeOf::Kind::none ? std::string() : shortest(cone.half_angle_deg);
}

// One column of the rows: its CSV name, its table head and unit, and its cell.
struct Column {
  std::string csv;
  std::string head, unit;  // empty head: not in the table
  bool left = false;       // text, aligned left in the table
  std::function<void(std::string&, const Block&, const ResultRow&)> cell;
};

std::vector<Column> columns_for(const Request& req, const std::string& reaction) {
  using B = const Block&;
  using R = const ResultRow&;
  const AngleKind kind = req.angle_kind;
  std::vector<Column> c;
  auto value = [](double RowValues::*field) {
    return [field](std::string& s, B, R r) {
      if (r.reached) put(s, r.v.*field);
    };
  };
  c.push_back({"block", "", "", false, [](std::string& s, B b, R) { s += std::to_string(b.number); }});
  c.push_back({"reaction", "", "", false, [reaction](std::string& s, B, R) { s += reaction; }});
  c.push_back({"level energy of D (MeV)", "", "", false, [](std::string& s, B b, R) { put(s, b.level_d); }});
  c.push_back({"incident lab energy (MeV)", "", "", false, [](std::string& s, B b, R) { put(s, b.energy); }});
  c.push_back({"incident lab momentum (MeV/c)", "", "", false,
               [](std::string& s, B b, R) { put(s, b.momentum); }});
  c.push_back({"Q-value (MeV)", "", "", false, [](std::string& s, B b, R) { put(s, b.ch.q); }});
  c.push_back({"cone half angle of C (deg)", "", "", false,
               [](std::string& s, B b, R) { if (b.frame) s += cone_text(b.cone_c); }});
  c.push_back({"cone half angle of D (deg)", "", "", false,
               [](std::string& s, B b, R) { if (b.frame) s += cone_text(b.cone_d); }});
  c.push_back({"branch_C", "branch C", "", true,
               [](std::string& s, B, R r) { if (r.reached) s += branch_name(r.branch_c); }});
  c.push_back({"c.m. angle of C (deg)", "cm angle C", "deg", false, [kind](std::string& s, B, R r) {
                 if (r.reached) put(s, r.v.cm_angle_c);
                 else if (kind == AngleKind::cm_c) put(s, r.requested);
               }});
  c.push_back({"lab angle of C (deg)", "lab angle C", "deg", false, [kind](std::string& s, B, R r) {
                 if (r.reached) put(s, r.v.lab_angle_c);
                 else if (kind == AngleKind::lab_c) put(s, r.requested);
               }});
  c.push_back({"kinetic energy of C (MeV)", "T C", "MeV", false, value(&RowValues::t_c)});
  c.push_back({"Jacobian of C (dOmega_lab/dOmega_cm)", "Jacobian C", "dOlab/dOcm", false,
               value(&RowValues::j_c)});
  c.push_back({"branch_D", "branch D", "", true,
               [](std::string& s, B, R r) { if (r.reached) s += branch_name(r.branch_d); }});
  c.push_back({"lab angle of D (deg)", "lab angle D", "deg", false, [kind](std::string& s, B, R r) {
                 if (r.reached) put(s, r.v.lab_angle_d);
                 else if (kind == AngleKind::lab_d) put(s, r.requested);
               }});
  c.push_back({"kinetic energy of D (MeV)", "T D", "MeV", false, value(&RowValues::t_d)});
  c.push_back({"Jacobian of D (dOmega_lab/dOmega_cm)", "Jacobian D", "dOlab/dOcm", false,
               [](std::string& s, B, R r) { if (r.reached) put(s, r.v.j_d); }});
  // The columns tamsor-export does not have.
  c.push_back({"level energy of C (MeV)", "", "", false, [](std::string& s, B b, R) { put(s, b.level_c); }});
  c.push_back({"threshold (MeV)", "", "", false,
               [](std::string& s, B b, R) { if (b.ch.q < 0) put(s, b.threshold); }});
  c.push_back({"c.m. angle of D (deg)", "cm angle D", "deg", false, value(&RowValues::cm_angle_d)});
  c.push_back({"momentum of C (MeV/c)", "p C", "MeV/c", false, value(&RowValues::p_c)});
  c.push_back({"velocity of C (c)", "beta C", "c", false, value(&RowValues::beta_c)});
  c.push_back({"momentum of D (MeV/c)", "p D", "MeV/c", false, value(&RowValues::p_d)});
  c.push_back({"velocity of D (c)", "beta D", "c", false, value(&RowValues::beta_d)});
  if (req.charge_c && *req.charge_c != 0)
    c.push_back({"B rho of C (T m)", "Brho C", "T m", false, [](std::string& s, B, R r) { put(s, r.brho_c); }});
  if (req.charge_d && *req.charge_d != 0)
    c.push_back({"B rho of D (T m)", "Brho D", "T m", false, [](std::string& s, B, R r) { put(s, r.brho_d); }});
  if (req.flight_path) {
    c.push_back({"time of flight of C (ns)", "tof C", "ns", false, [](std::string& s, B, R r) { put(s, r.tof_c); }});
    c.push_back({"time of flight of D (ns)", "tof D", "ns", false, [](std::string& s, B, R r) { put(s, r.tof_d); }});
  }
  if (req.rutherford) {
    c.push_back({"Rutherford c.m. (mb/sr)", "Ruth cm", "mb/sr", false,
                 [](std::string& s, B, R r) { put(s, r.sigma_cm); }});
    c.push_back({"Rutherford lab of C (mb/sr)", "Ruth lab C", "mb/sr", false,
                 [](std::string& s, B, R r) { put(s, r.sigma_lab_c); }});
    c.push_back({"Rutherford lab of D (mb/sr)", "Ruth lab D", "mb/sr", false,
                 [](std::string& s, B, R r) { put(s, r.sigma_lab_d); }});
  }
  c.push_back({"note", "note", "", true, [](std::string& s, B, R r) { s += r.note; }});
  return c;
}

// The columns of a measured point.
struct PointColumn {
  std::string csv, head, unit;
  bool left;
  std::function<void(std::string&, const MeasuredPoint&)> cell;
};

std::vector<PointColumn> point_columns_for(const std::string& reaction) {
  using P = const MeasuredPoint&;
  std::vector<PointColumn> c;
  c.push_back({"reaction", "", "", false, [reaction](std::string& s, P) { s += reaction; }});
  c.push_back({"incident lab energy (MeV)", "E", "MeV", false, [](std::string& s, P p) { put(s, p.energy); }});
  c.push_back({"level energy of C (MeV)", "level C", "MeV", false, [](std::string& s, P p) { put(s, p.level_c); }});
  c.push_back({"lab angle of C (deg)", "lab angle C", "deg", false, [](std::string& s, P p) { put(s, p.angle); }});
  c.push_back({"kinetic energy of C (MeV)", "T C", "MeV", false, [](std::string& s, P p) { put(s, p.kinetic); }});
  c.push_back({"excitation energy of D (MeV)", "Ex D", "MeV", false,
               [](std::string& s, P p) { put(s, p.result.excitation); }});
  c.push_back({"invariant mass of D (MeV)", "M D", "MeV", false, [](std::string& s, P p) {
                 if (p.result.excitation) put(s, p.result.invariant_mass);
               }});
  c.push_back({"c.m. angle of C (deg)", "cm angle C", "deg", false, [](std::string& s, P p) {
                 if (p.result.excitation) put(s, p.result.cm_angle_c);
               }});
  c.push_back({"dEx/dT_C (MeV/MeV)", "dEx/dT C", "MeV/MeV", false, [](std::string& s, P p) {
                 if (p.result.excitation) put(s, p.result.d_ex_d_t);
               }});
  c.push_back({"dEx/dtheta_C (MeV/deg)", "dEx/dtheta C", "MeV/deg", false, [](std::string& s, P p) {
                 if (p.result.excitation) put(s, p.result.d_ex_d_theta);
               }});
  c.push_back({"reason", "reason", "", true, [](std::string& s, P p) { s += p.result.reason; }});
  return c;
}

// ---------------------------------------------------------------- CSV

void csv_line(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += csv_field(fields[i]);
  }
  out += "\r\n";
}

class CsvOutput final : public Output {
 public:
  CsvOutput(std::ostream& out, bool points) : Output(out), points_(points) {}
  void begin(const ReactionData& data, const Request& req) override {
    if (points_) {
      pcols_ = point_columns_for(data.notation.text);
      std::vector<std::string> names;
      for (const PointColumn& c : pcols_) names.push_back(c.csv);
      csv_line(text_, names);
      return;
    }
    cols_ = columns_for(req, data.notation.text);
    std::vector<std::string> names;
    for (const Column& c : cols_) names.push_back(c.csv);
    csv_line(text_, names);
  }
  void block_begin(const Block&) override { block_rows_ = 0; }
  void block_end(const Block& b) override {
    // A block without angles still has its line: the energy, Q, threshold, cones.
    static const std::vector<ResultRow> no_angle(1);
    if (block_rows_ == 0) rows(b, no_angle);
  }
  void rows(const Block& b, std::span<const ResultRow> rows) override {
    std::string cell;
    block_rows_ += rows.size();
    for (const ResultRow& r : rows) {
      for (std::size_t i = 0; i < cols_.size(); ++i) {
        if (i > 0) text_ += ',';
        // The cell goes straight into the text; only one that needs quotes
        // (a comma in the reaction, a note) is taken out again.
        const std::size_t at = text_.size();
        cols_[i].cell(text_, b, r);
        bool quote = false;
        for (std::size_t k = at; k < text_.size(); ++k) {
          const char ch = text_[k];
          quote = quote || ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
        }
        if (quote) {
          cell.assign(text_, at, std::string::npos);
          text_.resize(at);
          text_ += csv_field(cell);
        }
      }
      text_ += "\r\n";
      maybe_send();
    }
  }
  void points(std::span<const MeasuredPoint> points) override {
    std::string cell;
    for (const MeasuredPoint& p : points) {
      for (std::size_t i = 0; i < pcols_.size(); ++i) {
        if (i > 0) text_ += ',';
        cell.clear();
        pcols_[i].cell(cell, p);
        text_ += csv_field(cell);
      }
      text_ += "\r\n";
      maybe_send();
    }
  }

 private:
  bool points_;
  std::size_t block_rows_ = 0;
  std::vector<Column> cols_;
  std::vector<PointColumn> pcols_;
};

// ---------------------------------------------------------------- table

// Cells aligned in columns: text to the left, numbers to the right, two blanks
// between columns.
void aligned(std::string& out, const std::vector<std::vector<std::string>>& rows,
             const std::vector<bool>& left, std::size_t from = 0) {
  std::vector<std::size_t> width(left.size(), 0);
  for (const auto& r : rows)
    for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
  for (std::size_t n = from; n < rows.size(); ++n) {
    const auto& r = rows[n];
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i > 0) line += "  ";
      const std::string pad(width[i] - r[i].size(), ' ');
      line += left[i] ? r[i] + pad : pad + r[i];
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
}

std::string cone_line(const char* who, const ConeOf& cone) {
  std::string s = std::string("  cone of ") + who + ": ";
  switch (cone.kind) {
    case ConeOf::Kind::none:
      return s + "none (every angle, one solution each)";
    case ConeOf::Kind::hemisphere:
      return s + "hemisphere (up to 90 deg, one solution each)";
    case ConeOf::Kind::forward:
      break;
  }
  return s + "half angle " + shortest(cone.half_angle_deg) + " deg, reached at c.m. angle " +
         shortest(cone.edge_cm_deg) + " deg (two solutions inside)";
}

class TableOutput final : public Output {
 public:
  TableOutput(std::ostream& out, bool points) : Output(out), points_(points) {}
  void begin(const ReactionData& data, const Request& req) override {
    data_ = &data;
    text_ += data.notation.text + "  (masses: " + data.mass_source + ")\n";
    const Reaction& r = data.reaction;
    static constexpr const char* slot_name[4] = {"A", "B", "C", "D"};
    for (int s = 0; s < 4; ++s) {
      const auto i = static_cast<std::size_t>(s);
      text_ += std::string("  ") + slot_name[s] + " " + data.notation.particles[i].name +
               ": rest mass " + shortest(r.mass_u[i]) + " u = " + shortest(r.mev_per_u * r.mass_u[i]) +
               " MeV\n";
    }
    text_ += "  (" + std::string(r.atomic ? "atomic" : "nuclear") + " masses, " +
             shortest(r.mev_per_u) + " MeV/u)\n";
    if (points_) {
      pcols_ = point_columns_for(data.notation.text);
      std::vector<std::string> head, unit;
      for (const PointColumn& c : pcols_) {
        if (c.head.empty()) continue;
        head.push_back(c.head);
        unit.push_back(c.unit);
        left_.push_back(c.left);
      }
      rows_.push_back(head);
      rows_.push_back(unit);
      text_ += '\n';
      return;
    }
    // The table shows C, then D, each as angles, energy, momentum, velocity
    // and Jacobian; the columns of the head are in the head.
    std::vector<Column> all = columns_for(req, data.notation.text);
    static const char* order[] = {"branch C", "cm angle C", "lab angle C", "T C", "p C",
                                  "beta C", "Jacobian C", "branch D", "cm angle D",
                                  "lab angle D", "T D", "p D", "beta D", "Jacobian D"};
    for (const char* head : order)
      for (const Column& c : all)
        if (c.head == head) cols_.push_back(c);
    for (const Column& c : all) {
      bool placed = c.head.empty();
      for (const char* head : order) placed = placed || c.head == head;
      if (!placed) cols_.push_back(c);
    }
  }

  void block_begin(const Block& b) override {
    text_ += '\n';
    text_ += data_->notation.text + ", D at " + shortest(b.level_d) + " MeV";
    if (b.level_c != 0) text_ += ", C at " + shortest(b.level_c) + " MeV";
    text_ += ": Q = " + shortest(b.ch.q) + " MeV, ";
    text_ += b.ch.q < 0 ? "threshold " + shortest(b.threshold) + " MeV\n" : "no threshold\n";
    if (b.cone_ranges_c.empty()) text_ += "  C is in a forward cone at no incident energy\n";
    for (const EnergyRange& e : b.cone_ranges_c) {
      text_ += "  C is in a forward cone for incident energies from " + shortest(e.from) + " MeV";
      text_ += e.to ? " to " + shortest(*e.to) + " MeV\n" : " up, with no upper limit\n";
    }
    text_ += "incident lab energy " + shortest(b.energy) + " MeV, momentum " +
             shortest(b.momentum) + " MeV/c\n";
    if (b.barrier) {
      text_ += "  Coulomb barrier " + shortest(b.barrier->cm_mev) + " MeV in the c.m. system (" +
               shortest(b.barrier->lab_mev) + " MeV incident), R = " +
               shortest(b.barrier->radius_fm) + " fm";
      // Without relative motion (a beam energy of 0) eta = Z_A Z_B e^2 / (hbar c beta) is no number.
      if (b.frame && std::isfinite(b.sommerfeld)) text_ += "; Sommerfeld parameter " + shortest(b.sommerfeld);
      else if (b.frame) text_ += "; no Sommerfeld parameter (no relative motion of A and B)";
      text_ += '\n';
    }
    if (!b.frame) {
      text_ += "  below the threshold: no solutions\n";
      maybe_send();
      return;
    }
    const CmFrame& f = *b.frame;
    text_ += "  c.m. system: W = " + shortest(f.cm_energy) + " MeV, beta = " + shortest(f.cm_beta) +
             ", gamma = " + shortest(f.cm_gamma) + ", s = " + shortest(f.out.invariant_s) + " MeV^2\n";
    text_ += "  A: E* = " + shortest(f.a_cm_energy) + " MeV, B: E* = " + shortest(f.b_cm_energy) +
             " MeV, p* = " + shortest(f.ab_cm_momentum) + " MeV/c\n";
    text_ += "  C: E* = " + shortest(f.out.c_cm_energy) + " MeV, beta* = " +
             shortest(f.out.c_cm_beta) + ", gamma* = " + gamma_text(f.out.c_cm_gamma) +
             "; D: E* = " + shortest(f.out.d_cm_energy) + " MeV, beta* = " +
             shortest(f.out.d_cm_beta) + ", gamma* = " + gamma_text(f.out.d_cm_gamma) +
             "; p* = " + shortest(f.out.cd_cm_momentum) + " MeV/c\n";
    text_ += cone_line("C", b.cone_c) + '\n' + cone_line("D", b.cone_d) + '\n';
    head_due_ = true;
  }

  void block_end(const Block& b) override {
    if (b.frame && head_due_) rows(b, {});
  }

  // The rows of a piece aligned among themselves, under the column heads
  // with the first piece of a block.
  void rows(const Block& b, std::span<const ResultRow> piece) override {
    if (!b.frame) return;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> head, unit;
    std::vector<bool> left;
    for (const Column& c : cols_) {
      if (c.head.empty()) continue;
      head.push_back(c.head);
      unit.push_back(c.unit);
      left.push_back(c.left);
    }
    rows.push_back(head);
    rows.push_back(unit);
    for (const ResultRow& r : piece) {
      std::vector<std::string> cells;
      for (const Column& c : cols_) {
        if (c.head.empty()) continue;
        std::string cell;
        c.cell(cell, b, r);
        cells.push_back(cell);
      }
      rows.push_back(std::move(cells));
    }
    aligned(text_, rows, left, head_due_ ? 0 : 2);
    head_due_ = false;
    maybe_send();
  }

  void points(std::span<const MeasuredPoint> points) override {
    for (const MeasuredPoint& p : points) {
      std::vector<std::string> cells;
      for (const PointColumn& c : pcols_) {
        if (c.head.empty()) continue;
        std::string cell;
        c.cell(cell, p);
        cells.push_back(cell);
      }
      rows_.push_back(std::move(cells));
    }
    aligned(text_, rows_, left_, points_head_due_ ? 0 : 2);
    points_head_due_ = false;
    rows_.resize(2);
    maybe_send();
  }

 protected:
  void finish() override {
    if (points_ && points_head_due_) aligned(text_, rows_, left_);
  }

 private:
  bool points_;
  bool head_due_ = false, points_head_due_ = true;
  const ReactionData* data_ = nullptr;
  std::vector<Column> cols_;
  std::vector<PointColumn> pcols_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> left_;
};

// ---------------------------------------------------------------- JSON

void json_number(std::string& s, double x) {
  if (std::isfinite(x)) append_shortest(s, x);
  else s += "null";
}
void json_number(std::string& s, const std::optional<double>& x) {
  if (x) json_number(s, *x);
  else s += "null";
}

class JsonOutput final : public Output {
 public:
  JsonOutput(std::ostream& out, bool points) : Output(out), points_(points) {}
  void begin(const ReactionData& data, const Request& req) override {
    const Reaction& r = data.reaction;
    text_ += "{\n  \"reaction\": " + json_string(data.notation.text);
    text_ += ",\n  \"mass_source\": " + json_string(data.mass_source);
    text_ += ",\n  \"atomic_masses\": ";
    text_ += r.atomic ? "true" : "false";
    text_ += ",\n  \"mev_per_u\": ";
    json_number(text_, r.mev_per_u);
    text_ += ",\n  \"particles\": {";
    static constexpr const char* slot_name[4] = {"A", "B", "C", "D"};
    for (int s = 0; s < 4; ++s) {
      const auto i = static_cast<std::size_t>(s);
      const Particle& p = data.notation.particles[i];
      text_ += s ? ", " : "";
      text_ += std::string("\"") + slot_name[s] + "\": {\"name\": " + json_string(p.name) +
               ", \"Z\": " + std::to_string(p.nuclide.z) + ", \"A\": " + std::to_string(p.nuclide.a) +
               ", \"mass_u\": ";
      json_number(text_, r.mass_u[i]);
      text_ += ", \"rest_energy_mev\": ";
      json_number(text_, r.mev_per_u * r.mass_u[i]);
      text_ += "}";
    }
    text_ += "}";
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
    }
    text_ += points_ ? ",\n  \"points\": [" : ",\n  \"blocks\": [";
  }

  void block_begin(const Block& b) override {
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += "    {\"block\": " + std::to_string(b.number);
    field("level_c", b.level_c);
    field("level_d", b.level_d);
    field("q_value", b.ch.q);
    text_ += ", \"threshold\": ";
    if (b.ch.q < 0) json_number(text_, b.threshold);
    else text_ += "null";
    text_ += ", \"cone_ranges_c\": [";
    for (std::size_t i = 0; i < b.cone_ranges_c.size(); ++i) {
      text_ += i ? ", {\"from\": " : "{\"from\": ";
      json_number(text_, b.cone_ranges_c[i].from);
      text_ += ", \"to\": ";
      json_number(text_, b.cone_ranges_c[i].to);
      text_ += "}";
    }
    text_ += "]";
    field("energy", b.energy);
    field("momentum", b.momentum);
    text_ += ", \"below_threshold\": ";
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
      cone("cone_c", b.cone_c);
      cone("cone_d", b.cone_d);
    }
    text_ += ",\n     \"rows\": [";
    block_rows_ = 0;
  }

  void rows(const Block&, std::span<const ResultRow> rows) override {
    for (const ResultRow& r : rows) {
      text_ += block_rows_++ ? ",\n      {\"requested\": " : "\n      {\"requested\": ";
      json_number(text_, r.requested);
      if (r.reached) {
        text_ += ", \"branch_c\": \"" + std::string(branch_name(r.branch_c)) + "\", \"branch_d\": \"" +
                 std::string(branch_name(r.branch_d)) + "\"";
        const RowValues& v = r.v;
        field("cm_angle_c", v.cm_angle_c);
        field("lab_angle_c", v.lab_angle_c);
        field("kinetic_c", v.t_c);
        field("momentum_c", v.p_c);
        field("beta_c", v.beta_c);
        field("jacobian_c", v.j_c);
        field("cm_angle_d", v.cm_angle_d);
        field("lab_angle_d", v.lab_angle_d);
        field("kinetic_d", v.t_d);
        field("momentum_d", v.p_d);
        field("beta_d", v.beta_d);
        field("jacobian_d", v.j_d);
        if (r.brho_c) field("brho_c", r.brho_c);
        if (r.brho_d) field("brho_d", r.brho_d);
        if (r.tof_c) field("tof_c", r.tof_c);
        if (r.tof_d) field("tof_d", r.tof_d);
        if (r.sigma_cm) {
          field("rutherford_cm", r.sigma_cm);
          field("rutherford_lab_c", r.sigma_lab_c);
          field("rutherford_lab_d", r.sigma_lab_d);
        }
      }
      if (!r.note.empty()) text_ += ", \"note\": " + json_string(r.note);
      text_ += "}";
      maybe_send();
    }
  }

  void block_end(const Block&) override { text_ += block_rows_ == 0 ? "]}" : "\n     ]}"; }

  void points(std::span<const MeasuredPoint> points) override {
    for (const MeasuredPoint& p : points) point(p);
  }

 private:
  void point(const MeasuredPoint& p) {
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += "    {\"energy\": ";
    json_number(text_, p.energy);
    field("level_c", p.level_c);
    field("lab_angle_c", p.angle);
    field("kinetic_c", p.kinetic);
    field("excitation_d", p.result.excitation);
    if (p.result.excitation) {
      field("invariant_mass_d", p.result.invariant_mass);
      field("cm_angle_c", p.result.cm_angle_c);
      field("dex_dt_c", p.result.d_ex_d_t);
      field("dex_dtheta_c", p.result.d_ex_d_theta);
    } else {
      text_ += ", \"reason\": " + json_string(p.result.reason);
    }
    text_ += "}";
    maybe_send();
  }

 protected:
  void finish() override { text_ += first_ ? "]\n}\n" : "\n  ]\n}\n"; }

 private:
  template <class T>
  void field(const char* name, const T& x) {
    text_ += ", \"";
    text_ += name;
    text_ += "\": ";
    json_number(text_, x);
  }
  void cone(const char* name, const ConeOf& c) {
    text_ += ", \"";
    text_ += name;
    text_ += "\": {\"kind\": \"";
    text_ += c.kind == ConeOf::Kind::none ? "none" : c.kind == ConeOf::Kind::hemisphere ? "hemisphere" : "forward";
    text_ += "\"";
    if (c.kind != ConeOf::Kind::none) {
      field("half_angle", c.half_angle_deg);
      field("edge_cm_angle", c.edge_cm_deg);
    }
    text_ += "}";
  }
  bool points_;
  bool first_ = true;
  std::size_t block_rows_ = 0;
};

}  // namespace

void Output::maybe_send() {
  if (text_.size() < (1u << 20)) return;
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

bool Output::end() {
  finish();
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
  out_.flush();
  return static_cast<bool>(out_);
}

std::unique_ptr<Output> make_output(OutputKind kind, std::ostream& out, bool points) {
  switch (kind) {
    case OutputKind::csv: return std::make_unique<CsvOutput>(out, points);
    case OutputKind::json: return std::make_unique<JsonOutput>(out, points);
    case OutputKind::table: break;
  }
  return std::make_unique<TableOutput>(out, points);
}

std::vector<std::string> row_columns(const Request& req) {
  std::vector<std::string> names;
  for (const Column& c : columns_for(req, "")) names.push_back(c.csv);
  return names;
}

std::vector<std::string> point_columns() {
  std::vector<std::string> names;
  for (const PointColumn& c : point_columns_for("")) names.push_back(c.csv);
  return names;
}

}  // namespace tamsor::calc
