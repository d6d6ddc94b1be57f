// The layout of the results file "tamsout.txt", defined once: the records of a
// result block as tables of literal texts and fields, each field with its
// form (fixed or exponent, width, decimals), the value it holds and its name.
// The writer (report/result_block.cc, through report/results_records.h) builds
// every record by walking its table, and the reader of tamsor-export
// (export/results_reader.cc) cuts the fields from the same tables, so the two
// cannot drift apart.
//
// Where the form of a field or the presence of a record depends on the values,
// the table says so, and the tests of that are the functions below:
//   - a block of an incident energy above 9999.9999 MeV writes its energies in
//     exponent form (`exponent_energies`);
//   - the kinetic energy of C is fixed 10.5 above 1 MeV, else exponent 10.3;
//   - the Jacobian of D is absent for D at rest (`d_moves`), the row then ends
//     after the kinetic energy of D;
//   - the excited-state record is written only for a level (`excited_level`).
// Every form of one field has the same width, so a field always stands in the
// same columns.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/tolerances.h"

namespace tamsor::results_layout {

// ---- the values the fields hold

/// What a field of the head of a block holds.
enum class Head {
  mev_per_u,
  rest_energy_a, mass_u_a, q_value,
  rest_energy_b, mass_u_b,
  rest_energy_c, mass_u_c,
  rest_energy_d, mass_u_d,  ///< D with its level energy
  level_energy,
  lab_energy, lab_momentum,  ///< of the projectile
  cm_energy, cm_beta, cm_gamma, invariant_s,
  a_cm_energy, b_cm_energy, ab_cm_momentum,
  c_cm_energy, cd_cm_momentum, c_cm_beta, c_cm_gamma, c_cm_beta_gamma,
  d_cm_energy, d_cm_beta, d_cm_gamma, d_cm_beta_gamma,
};
inline constexpr std::size_t head_value_count = static_cast<std::size_t>(Head::d_cm_beta_gamma) + 1;

/// What a field of a result row holds.
enum class Column {
  cm_angle_c, lab_angle_c, kin_energy_c, jacobian_c, lab_angle_d, kin_energy_d, jacobian_d,
};

// ---- the forms of a field

enum class Notation { fixed, exponent };

/// One form of a field: fixed w.d or exponent w.d (text_record.h).
struct Form {
  Notation notation = Notation::fixed;
  int width = 0;
  int decimals = 0;
  friend constexpr bool operator==(const Form&, const Form&) = default;
};
constexpr Form fixed(int w, int d) { return {Notation::fixed, w, d}; }
constexpr Form exponent(int w, int d) { return {Notation::exponent, w, d}; }

/// The forms of one field and what chooses among them: at_exponent_energies in
/// a block whose incident energy is in exponent form (exponent_energies), else
/// up_to_1_mev for a value not above 1 MeV (above_1_mev false, also for NaN),
/// else usual.
struct Forms {
  Form usual;
  Form at_exponent_energies;
  Form up_to_1_mev;
  friend constexpr bool operator==(const Forms&, const Forms&) = default;
};
constexpr Forms only(Form f) { return {f, f, f}; }

/// Incident energies above this are written in exponent form (MeV).
inline constexpr double exponent_energies_above_mev = tolerance::fixed_form_limit_mev;
/// The kinetic energy of C is written in fixed form above this (MeV).
inline constexpr double fixed_kinetic_energy_above_mev = 1;

/// The block of incident energy e (MeV) writes its energies in exponent form.
constexpr bool exponent_energies(double e) { return e > exponent_energies_above_mev; }
/// A value (MeV) above 1 MeV: the usual form of the kinetic energy of C.
constexpr bool above_1_mev(double v) { return v > fixed_kinetic_energy_above_mev; }
/// The block of level energy `level` (MeV) has the excited-state record: the
/// square of the level above 1e-7 MeV^2.
inline bool excited_level(double level) {
  return std::fabs(level * level) > tolerance::excited_test_mev2;
}
/// D moves in the laboratory (momentum at least 1e-7 MeV/c): the row has the
/// Jacobian of D.
inline bool d_moves(double momentum_d) {
  return !(std::fabs(momentum_d) < tolerance::rest_momentum_mev);
}

// ---- records

/// When a record or an item is written.
enum class Presence {
  always,
  excited_level,  ///< only for a level of D (the reader knows it by its first text)
  d_moves,        ///< only when D moves (the last item of its record)
};

enum class ItemKind { text, title, field };

/// One item of a record: a literal text, the reaction title or a field.
template <class Value>
struct Item {
  ItemKind kind = ItemKind::text;
  std::string_view text;  ///< the literal
  int width = 0;          ///< title and field
  Value value{};          ///< field: what it holds
  std::string_view name;  ///< field: what it holds, as messages name it
  Forms forms{};          ///< field
  Presence presence = Presence::always;

  /// The width every form of the field has (and the title's, the literal's).
  constexpr int columns() const {
    return kind == ItemKind::text ? static_cast<int>(text.size()) : width;
  }
};

// Evaluated only where the tables are made, at compile time: no line of it runs.
// GCOVR_EXCL_START
template <class Value>
constexpr Item<Value> text(std::string_view s) {
  Item<Value> it;
  it.text = s;
  return it;
}
// GCOVR_EXCL_STOP
template <class Value>
constexpr Item<Value> field(Value v, std::string_view name, Forms forms,
                            Presence when = Presence::always) {
  Item<Value> it;
  it.kind = ItemKind::field;
  it.width = forms.usual.width;
  it.value = v;
  it.name = name;
  it.forms = forms;
  it.presence = when;
  return it;
}
template <class Value>
constexpr Item<Value> field(Value v, std::string_view name, Form form) {
  return field(v, name, only(form));
}

/// The most items a record has.
inline constexpr std::size_t max_items = 11;

/// One record: its name in messages, when it is written, and its items left to
/// right (the first `count` of `items`).
template <class Value>
struct RecordLayout {
  std::string_view name;
  Presence presence = Presence::always;
  std::size_t count = 0;
  std::array<Item<Value>, max_items> items{};

  /// The length of the record with every item.
  constexpr int full_length() const {
    int c = 0;
    for (std::size_t i = 0; i < count; ++i) c += items[i].columns();
    return c;
  }
  /// The length without the items written only when D moves.
  constexpr int length_without_optional() const {
    int c = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (items[i].presence == Presence::always) c += items[i].columns();
    return c;
  }
};

template <class Value, class... Items>
constexpr RecordLayout<Value> record(std::string_view name, Presence when, Items... items) {
  static_assert(sizeof...(Items) <= max_items);
  return {name, when, sizeof...(Items), {items...}};
}

using HeadRecord = RecordLayout<Head>;
using RowRecord = RecordLayout<Column>;

// ---- the file

/// The four records the file begins with, written by the run driver when it
/// opens the file.
inline constexpr std::string_view file_header[] = {
    "  Units of output data:", "  Energy (MeV)", "  Angle (degree)", "  Mass (MeV and/or amu)"};

namespace detail {
using H = Head;
constexpr auto t = text<Head>;
constexpr Item<Head> title(int w) {
  Item<Head> it;
  it.kind = ItemKind::title;
  it.width = w;
  return it;
}
constexpr Item<Head> f(H v, std::string_view name, Form form) { return field(v, name, form); }
constexpr Item<Head> f(H v, std::string_view name, Forms forms) { return field(v, name, forms); }
constexpr Presence always = Presence::always;
}  // namespace detail

/// The head of a block, in the order written. Records 2 to 16 have no separator
/// between a literal and the next field other than the field's own blanks.
inline constexpr HeadRecord opening =
    record<Head>("empty record that opens a result block", Presence::always);

inline constexpr HeadRecord title_record = [] {
  using namespace detail;
  return record<Head>("title record", always, t(" "), title(50), t("  uses "),
                      f(H::mev_per_u, "MeV per u", fixed(9, 5)), t(" MeV/amu"));
}();

inline constexpr HeadRecord incident_record = [] {
  using namespace detail;
  return record<Head>("record of the incident particle", always, t(" rest masses  incident"),
                      f(H::rest_energy_a, "rest energy of A", fixed(15, 7)), t("("),
                      f(H::mass_u_a, "mass of A", fixed(13, 9)), t(") calculated Q="),
                      f(H::q_value, "Q-value", fixed(12, 7)));
}();

inline constexpr HeadRecord target_record = [] {
  using namespace detail;
  return record<Head>("record of the target", always, t("                target"),
                      f(H::rest_energy_b, "rest energy of B", fixed(15, 7)), t("("),
                      f(H::mass_u_b, "mass of B", fixed(13, 9)), t(")"));
}();

inline constexpr HeadRecord outgoing_record = [] {
  using namespace detail;
  return record<Head>("record of the outgoing particle", always, t("          (outgoing) C"),
                      f(H::rest_energy_c, "rest energy of C", fixed(15, 7)), t("("),
                      f(H::mass_u_c, "mass of C", fixed(13, 9)), t(")"));
}();

/// The mass of D in u is its rest energy, with the level, over MeV per u.
inline constexpr HeadRecord residual_record = [] {
  using namespace detail;
  return record<Head>("record of the residual nucleus", always, t("          (residual) D"),
                      f(H::rest_energy_d, "rest energy of D", fixed(15, 7)), t("("),
                      f(H::mass_u_d, "mass of D", fixed(13, 9)), t(")"));
}();

/// Only for a level of D; the response log has the same record.
inline constexpr HeadRecord excited_state_record = [] {
  using namespace detail;
  return record<Head>("excited-state record", Presence::excited_level,
                      t(" particle D is in excited state of energy"),
                      f(H::level_energy, "level energy of D", fixed(10, 5)));
}();

/// Fixed 10.4 and 12.4; exponent 10.3 and 12.4 above 9999.9999 MeV.
inline constexpr HeadRecord incident_energy_record = [] {
  using namespace detail;
  return record<Head>(
      "incident energy record", always, t(" incident lab energy"),
      f(H::lab_energy, "incident lab energy", Forms{fixed(10, 4), exponent(10, 3), fixed(10, 4)}),
      t("    incident lab momentum"),
      f(H::lab_momentum, "incident lab momentum",
        Forms{fixed(12, 4), exponent(12, 4), fixed(12, 4)}));
}();

inline constexpr HeadRecord cm_heading = [] {
  using namespace detail;
  return record<Head>("c.m. heading", always, t("                     CENTER-OF-MASS PARAMETERS:"));
}();

inline constexpr HeadRecord cm_total_energy_record = [] {
  using namespace detail;
  return record<Head>("c.m. total energy record", always, t(" total energy"),
                      f(H::cm_energy, "c.m. total energy", fixed(11, 4)), t(" beta(c.m.)"),
                      f(H::cm_beta, "beta of the c.m.", fixed(6, 4)), t(" gamma(c.m.)"),
                      f(H::cm_gamma, "gamma of the c.m.", fixed(7, 4)), t(" S="),
                      f(H::invariant_s, "invariant S", exponent(14, 6)));
}();

inline constexpr HeadRecord a_cm_record = [] {
  using namespace detail;
  return record<Head>("c.m. record of particle A", always, t(" part A:tot en"),
                      f(H::a_cm_energy, "c.m. energy of A", fixed(11, 4)), t(" mom"),
                      f(H::ab_cm_momentum, "c.m. momentum of A", fixed(11, 4)));
}();

inline constexpr HeadRecord b_cm_record = [] {
  using namespace detail;
  return record<Head>("c.m. record of particle B", always, t(" part B:tot en"),
                      f(H::b_cm_energy, "c.m. energy of B", fixed(11, 4)), t(" mom"),
                      f(H::ab_cm_momentum, "c.m. momentum of B", fixed(11, 4)));
}();

inline constexpr HeadRecord c_cm_record = [] {
  using namespace detail;
  return record<Head>("c.m. record of particle C", always, t(" part C:tot en"),
                      f(H::c_cm_energy, "c.m. energy of C", fixed(11, 4)), t(" mom"),
                      f(H::cd_cm_momentum, "c.m. momentum of C", fixed(11, 4)), t(" beta"),
                      f(H::c_cm_beta, "c.m. beta of C", fixed(8, 4)), t(" gam"),
                      f(H::c_cm_gamma, "c.m. gamma of C", fixed(7, 4)), t(" MQ"),
                      f(H::c_cm_beta_gamma, "c.m. beta gamma of C", fixed(9, 4)));
}();

inline constexpr HeadRecord d_cm_record = [] {
  using namespace detail;
  return record<Head>("c.m. record of particle D", always, t(" part D:tot en"),
                      f(H::d_cm_energy, "c.m. energy of D", fixed(11, 4)), t(" mom"),
                      f(H::cd_cm_momentum, "c.m. momentum of D", fixed(11, 4)), t(" beta"),
                      f(H::d_cm_beta, "c.m. beta of D", fixed(8, 4)), t(" gam"),
                      f(H::d_cm_gamma, "c.m. gamma of D", fixed(7, 4)), t(" MQ"),
                      f(H::d_cm_beta_gamma, "c.m. beta gamma of D", fixed(9, 4)));
}();

inline constexpr HeadRecord column_gap =
    record<Head>("empty record before the column headings", Presence::always);

/// The column headings stand over the row's columns.
inline constexpr HeadRecord column_heading_1 =
    record<Head>("first column heading", Presence::always,
                 text<Head>("                   particle C            particle D"));
inline constexpr HeadRecord column_heading_2 = record<Head>(
    "second column heading", Presence::always,
    text<Head>("     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian"));
inline constexpr HeadRecord column_heading_3 = record<Head>(
    "third column heading", Presence::always,
    text<Head>("  angle   angle    energy     factor   angle    energy    factor"));

/// The records of the head in the order written, the opening empty record first.
inline constexpr const HeadRecord* block_head[] = {
    &opening,        &title_record,     &incident_record,        &target_record,
    &outgoing_record, &residual_record,  &excited_state_record,   &incident_energy_record,
    &cm_heading,     &cm_total_energy_record, &a_cm_record,       &b_cm_record,
    &c_cm_record,    &d_cm_record,      &column_gap,             &column_heading_1,
    &column_heading_2, &column_heading_3};

/// One result row per evaluated angle, after the head until an empty record or
/// the end of the file. A Jacobian above 1e12 in magnitude is written as 0.
inline constexpr RowRecord row = [] {
  using C = Column;
  constexpr auto t = text<Column>;
  return record<Column>(
      "result row", Presence::always, t(" "), field(C::cm_angle_c, "c.m. angle of C", fixed(6, 2)),
      t("  "), field(C::lab_angle_c, "lab angle of C", fixed(6, 2)),
      field(C::kin_energy_c, "kinetic energy of C",
            Forms{fixed(10, 5), exponent(10, 3), exponent(10, 3)}),
      field(C::jacobian_c, "Jacobian of C", exponent(11, 4)), t("  "),
      field(C::lab_angle_d, "lab angle of D", fixed(6, 2)),
      field(C::kin_energy_d, "kinetic energy of D",
            Forms{fixed(10, 3), exponent(10, 3), fixed(10, 3)}),
      field(C::jacobian_d, "Jacobian of D", only(exponent(10, 3)), Presence::d_moves));
}();

// ---- what the reader relies on, checked where the tables are made

namespace detail {
template <class Value>
constexpr bool well_formed(const RecordLayout<Value>& r) {
  for (std::size_t i = 0; i < r.count; ++i) {
    const Item<Value>& it = r.items[i];
    if (it.kind == ItemKind::field) {
      const Forms& f = it.forms;
      // Every form in the same columns.
      if (f.at_exponent_energies.width != it.width || f.up_to_1_mev.width != it.width ||
          f.usual.width != it.width)
        return false;
      if (it.presence == Presence::excited_level) return false;
      // A field written only when D moves ends its record.
      if (it.presence == Presence::d_moves && i + 1 != r.count) return false;
    } else if (it.presence != Presence::always) {
      return false;
    }
  }
  // A record written only for a level is known by its first text.
  if (r.presence == Presence::excited_level && (r.count == 0 || r.items[0].kind != ItemKind::text))
    return false;
  return r.presence != Presence::d_moves;
}

constexpr bool head_well_formed() {
  for (const HeadRecord* r : block_head)
    if (!well_formed(*r)) return false;
  return block_head[0]->count == 0;
}
}  // namespace detail

static_assert(detail::head_well_formed());
static_assert(detail::well_formed(row));

}  // namespace tamsor::results_layout
