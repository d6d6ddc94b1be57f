// The records of a result block built from the tables of results_layout.h: the
// values the fields of the head and of a row hold, and the walk over a record's
// items that writes them left to right with the Record calls of text_record.h.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "text/text_record.h"
#include "engine/cm_frame.h"
#include "engine/reaction.h"
#include "engine/as_printed/rows.h"
#include "engine/tolerances.h"
#include "report/results_layout.h"

namespace tamsor {

/// The values of the head of one block, by what its fields hold.
struct HeadValues {
  std::string_view title;  ///< the reaction title, of which the title record takes 50 characters
  std::array<double, results_layout::head_value_count> values{};

  double operator[](results_layout::Head h) const { return values[static_cast<std::size_t>(h)]; }
};

/// The head of the block of projectile energy t for the channel ch of reaction r
/// in the frame f. Refers to r's title.
HeadValues head_values(const Reaction& r, const Channel& ch, double t, const CmFrame& f);

/// What column c of the row prints: the value of the row, a Jacobian of more
/// than 1e12 in magnitude as 0.
TAMSOR_INLINE double printed_value(const printed::Row& row, results_layout::Column c) {
  using C = results_layout::Column;
  auto jacobian = [](double j) { return std::fabs(j) > tolerance::jacobian_print_limit ? 0 : j; };
  switch (c) {
    case C::cm_angle_c: return row.cm_angle_c;
    case C::lab_angle_c: return row.lab_angle_c;
    case C::kin_energy_c: return row.kin_energy_c;
    case C::jacobian_c: return jacobian(row.jacobian_c);
    case C::lab_angle_d: return row.lab_angle_d;
    case C::kin_energy_d: return row.kin_energy_d;
    case C::jacobian_d: return jacobian(row.jacobian_d);
  }
  return 0;  // GCOVR_EXCL_LINE: the switch names every member
}

namespace records_detail {

template <results_layout::Form F>
TAMSOR_INLINE void put_form(Record& r, double v) {
  if constexpr (F.notation == results_layout::Notation::fixed) r.fixed(F.width, F.decimals, v);
  else r.expo(F.width, F.decimals, v);
}

inline double value_of(const HeadValues& head, results_layout::Head h) { return head[h]; }
TAMSOR_INLINE double value_of(const printed::Row& row, results_layout::Column c) {
  return printed_value(row, c);
}

// Item I of the record L with the values `values` (a HeadValues or a Row): its
// text, width, decimals and forms are constants here.
template <const auto& L, std::size_t I, class Values>
TAMSOR_INLINE void put_item(Record& r, const Values& values,
                                            bool exponent_energies) {
  using namespace results_layout;
  constexpr auto it = L.items[I];
  if constexpr (it.kind == ItemKind::text) {
    r.text(it.text);
  } else if constexpr (it.kind == ItemKind::title) {
    r.text(values.title.substr(0, static_cast<std::size_t>(it.width)));
  } else {
    if constexpr (it.presence == Presence::d_moves) {
      if (!d_moves(values.momentum_d)) return;
    }
    const double v = value_of(values, it.value);
    constexpr Forms f = it.forms;
    if constexpr (f == only(f.usual)) {
      put_form<f.usual>(r, v);
    } else if (exponent_energies) {
      put_form<f.at_exponent_energies>(r, v);
    } else if constexpr (f.up_to_1_mev == f.usual) {
      put_form<f.usual>(r, v);
    } else if (above_1_mev(v)) {
      put_form<f.usual>(r, v);
    } else {
      put_form<f.up_to_1_mev>(r, v);
    }
  }
}

template <const auto& L, class Values, std::size_t... I>
TAMSOR_INLINE void put_items(Record& r, const Values& values,
                                             bool exponent_energies, std::index_sequence<I...>) {
  (put_item<L, I>(r, values, exponent_energies), ...);
}

}  // namespace records_detail

/// The record L of the head (one of results_layout's HeadRecords) with the
/// values `head`, in the forms of a block with or without exponent energies.
template <const results_layout::HeadRecord& L>
Record head_record(const HeadValues& head, bool exponent_energies) {
  Record r;
  records_detail::put_items<L>(r, head, exponent_energies, std::make_index_sequence<L.count>{});
  return r;
}

/// The result row of `row` in a block with or without exponent energies. Inline
/// and unrolled over the row's items, every width and decimals a constant: the
/// rows are many.
TAMSOR_INLINE Record row_record(const printed::Row& row, bool exponent_energies) {
  Record r;
  records_detail::put_items<results_layout::row>(r, row, exponent_energies,
                                                 std::make_index_sequence<results_layout::row.count>{});
  return r;
}

}  // namespace tamsor
