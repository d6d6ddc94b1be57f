/*
 * Gathers the title and numbers that the head of a result block prints into one HeadValues, which
 * the record templates then read by Head enumerator without touching the reaction, channel or
 * frame. No rounding or formatting happens here.
 */
#include "report/results_records.h"

namespace tamsor {

namespace {

using results_layout::Head;

// The switch has no default, so a compiler can warn when a new Head member lacks a case.
double head_value(Head h, const Reaction& r, const Channel& ch, double t, const CmFrame& f) {
  switch (h) {
    case Head::mev_per_u: return r.mev_per_u;
    case Head::rest_energy_a: return ch.m.a;
    case Head::mass_u_a: return r.mass_u[slot_a];
    case Head::q_value: return ch.q;
    case Head::rest_energy_b: return ch.m.b;
    case Head::mass_u_b: return r.mass_u[slot_b];
    case Head::rest_energy_c: return ch.m.c;
    case Head::mass_u_c: return r.mass_u[slot_c];
    case Head::rest_energy_d: return ch.m.d;
    // Divided here rather than read from mass_u like A, B and C: 1863 MeV at 931.5 MeV per u gives
    // 2.
    case Head::mass_u_d: return ch.m.d / r.mev_per_u;
    case Head::level_energy: return ch.level;
    case Head::lab_energy: return t;
    case Head::lab_momentum: return f.lab_momentum;
    case Head::cm_energy: return f.cm_energy;
    case Head::cm_beta: return f.cm_beta;
    case Head::cm_gamma: return f.cm_gamma;
    case Head::invariant_s: return f.out.invariant_s;
    case Head::a_cm_energy: return f.a_cm_energy;
    case Head::b_cm_energy: return f.b_cm_energy;
    // One value serves the records of both A and B, whose c.m. momenta are equal and opposite.
    case Head::ab_cm_momentum: return f.ab_cm_momentum;
    case Head::c_cm_energy: return f.out.c_cm_energy;
    case Head::cd_cm_momentum: return f.out.cd_cm_momentum;
    case Head::c_cm_beta: return f.out.c_cm_beta;
    case Head::c_cm_gamma: return f.out.c_cm_gamma;
    case Head::c_cm_beta_gamma: return f.out.c_cm_beta_gamma;
    case Head::d_cm_energy: return f.out.d_cm_energy;
    case Head::d_cm_beta: return f.out.d_cm_beta;
    case Head::d_cm_gamma: return f.out.d_cm_gamma;
    case Head::d_cm_beta_gamma: return f.out.d_cm_beta_gamma;
  }
  return 0;  // GCOVR_EXCL_LINE: the switch names every member
}

}  // namespace

HeadValues head_values(const Reaction& r, const Channel& ch, double t, const CmFrame& f) {
  HeadValues h;
  h.title = r.title;
  // Slot i must hold enumerator i, since HeadValues::operator[] casts the Head back to an index
  // (q_value is slot 3). The count comes from d_cm_beta_gamma, which must therefore stay the last
  // member.
  for (std::size_t i = 0; i < results_layout::head_value_count; ++i)
    h.values[i] = head_value(static_cast<Head>(i), r, ch, t, f);
  return h;
}

}  // namespace tamsor
