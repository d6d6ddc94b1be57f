// The reaction state: the nine shared records through which all routines of
// the program exchange their data. They exist once for the whole run, start
// as zeros and blanks, and are never allocated or freed.
#pragma once

#include <cstdlib>
#include <string_view>

#include "state/param.h"
#include "engine/reaction.h"

#include <vector>

namespace tamsor {

/// A fixed array indexed from 1 to N, as the physics is written: slot 1 is the
/// projectile, row 1 the first angle. Out-of-range access aborts in checked builds.
template <class T, int N>
struct Arr {
  T v[N];

  T& operator()(int i) {
#if TAMSOR_BOUNDS_CHECK
    if (i < 1 || i > N) std::abort();
#endif
    return v[i - 1];
  }
  const T& operator()(int i) const {
#if TAMSOR_BOUNDS_CHECK
    if (i < 1 || i > N) std::abort();
#endif
    return v[i - 1];
  }
  static constexpr int size() { return N; }
};

/// A fixed-length, blank-filled text field; characters are numbered from 1.
template <int N>
struct Text : Arr<char, N> {
  std::string_view view() const { return std::string_view(this->v, N); }
  /// Characters from..to (1-based, inclusive).
  std::string_view sub(int from, int to) const {
    return std::string_view(this->v + from - 1, to - from + 1);
  }
  /// Sets the whole field to blanks.
  void blank() {
    for (char& c : this->v) c = ' ';
  }
  /// Writes s at positions from.. (1-based), cut at the end of the field.
  void put(int from, std::string_view s) {
    for (std::size_t k = 0; k < s.size() && from + static_cast<int>(k) <= N; ++k)
      this->v[from - 1 + k] = s[k];
  }
};

/// The unnamed shared record: unit conversion, angle list, masses, forward cone.
struct Blank {
  double rad_per_deg;
  Arr<double, param::max_angles> angle;
  Arr<double, param::particles> mass_u;
  Arr<double, param::particles> mass_mev;
  double cone_limit_inv;
  double cone_cm_angle;
  double cone_half_angle;
  int angle_count;
};

/// Kinematic quantities of the current level and projectile energy.
struct Allgdt {
  double ethr;
  double q_value;
  double lab_momentum;
  double cm_energy;
  double cm_beta;
  double cm_gamma;
  double invariant_s;
  double a_cm_energy;
  double b_cm_energy;
  double ab_cm_momentum;
  double c_cm_energy;
  double c_cm_beta;
  double c_cm_gamma;
  double c_cm_beta_gamma;
  double d_cm_energy;
  double cd_cm_momentum;
  double d_cm_beta;
  double d_cm_gamma;
  double d_cm_beta_gamma;
};

/// Laboratory energies of the system and of D.
struct Resn {
  double lab_total_energy;
  double d_lab_energy;
};

/// Result rows of the outgoing particle C.
struct Outp {
  Arr<double, param::max_rows> cm_angle;
  Arr<double, param::max_rows> lab_angle;
  Arr<double, param::max_rows> kin_energy;
  Arr<double, param::max_rows> jacobian;
};

/// Result rows of the residual nucleus D.
struct Outp2 {
  Arr<double, param::max_rows> lab_angle;
  Arr<double, param::max_rows> kin_energy;
  Arr<double, param::max_rows> jacobian;
  Arr<double, param::max_rows> momentum;
};

/// The particles of the reaction by charge and mass number, and the look-up order.
struct Part {
  Arr<int, param::particles> charge_number;
  Arr<int, param::particles> mass_number;
  Arr<int, param::particles> search_order;
  Arr<int, param::particles> sort_key;
  Arr<int, param::particles> a_order;
  Arr<double, param::particles> mass_excess;
};

/// Mass numbers as reals: mass in u = mass_base + 0.001 * mass_excess.
struct New {
  Arr<double, param::particles> mass_base;
};

/// Mass unit and the levels of D.
struct New1 {
  double mev_per_u;
  Arr<double, param::max_levels> level_energy;
  Arr<double, param::max_levels> level_table;
};

/// Reaction title and particle-file name.
struct Comtit {
  Text<param::title_length> title;
  Text<param::file_name_length> particle_file;
};

extern Blank blank;
extern Allgdt allgdt;
extern Resn resn;
extern Outp outp;
extern Outp2 outp2;
extern Part part;
extern New new_;
extern New1 new1;
extern Comtit comtit;

/// The reaction the records hold (masses, unit, title, level table).
Reaction reaction_from_records();

/// The selected level energies new1.level_energy(1 .. count).
std::vector<double> selected_levels(int count);

/// Puts every record back to its start-of-run contents: zeros, and blanks in the texts.
void reset_state();

}  // namespace tamsor
