// The rows of one level and energy: the list of angles to evaluate (both
// solutions inside a forward cone) and the laboratory angles, energies and
// Jacobians of C and D of each.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/reaction.h"

namespace tamsor::printed {

/// Both solutions of every angle of a set: the longest row list.
inline constexpr int max_rows = 400;

/// An angle of the set at the cone's edge, moved just inside it.
struct EdgeMove {
  std::size_t index;  ///< its place in the angle set
  double angle;       ///< where it is moved: 1e-7 degrees inside the half angle
};

/// The angles of C the rows are evaluated for (degrees): a laboratory angle, or
/// a c.m. angle in c.m. mode; inside a cone an entry below zero stands for the
/// backward solution of the laboratory angle entry + 180.
struct RowList {
  std::vector<double> angles;
  /// Every angle of the set lay beyond the cone: " At E=... all n angles outside of cone".
  bool all_outside = false;
  /// The angles of the set the check moved inside the cone's edge, in the order
  /// of the set. The list above is made with them moved; the set handed in is
  /// left as it was (the dialogue keeps them moved for the later energies of its
  /// series).
  std::vector<EdgeMove> edge_moves;
};

/// The row list of laboratory angles `angles` (0..180 degrees) against the cone:
/// an angle within 1e-5 degrees of the half angle counts as moved 1e-7 inside it
/// (edge_moves; the moves stop at the first angle beyond the cone). Without an
/// angle beyond it the list is the angles as they were handed in, before any
/// move, when there is no real cone (no cone or the hemisphere); otherwise the
/// angles inside the cone, then (except for the hemisphere) their backward
/// solutions, up to 400 rows. Every angle beyond the cone: an empty list,
/// all_outside.
RowList check_angles_against_cone(const Cone& cone, const std::vector<double>& angles);

/// The same list into `list`, reusing its storage: a series that keeps one list
/// for all its energies allocates it once. Every member of `list` is written.
void check_angles_against_cone(const Cone& cone, const std::vector<double>& angles,
                               RowList& list);

/// One result row of C and D.
struct Row {
  double cm_angle_c;    ///< c.m. angle of C (deg)
  double lab_angle_c;   ///< laboratory angle of C, recomputed from the c.m. angle found (deg)
  double kin_energy_c;  ///< MeV
  double jacobian_c;    ///< dOmega_lab/dOmega_cm, negative on the backward branch
  double lab_angle_d;   ///< deg
  double kin_energy_d;  ///< MeV
  double momentum_d;    ///< laboratory momentum of D (MeV/c); 0 when D is at rest
  /// Jacobian of D; computed only when momentum_d is at least 1e-7 MeV/c
  /// (has_jacobian_d), otherwise not a number. Where a row without it is printed
  /// (momentum_d not a number), the dialogue prints what the row of the same
  /// place printed last.
  double jacobian_d;
  bool has_jacobian_d;
  double d_lab_energy;  ///< total laboratory energy of D (MeV)
  /// E_D^2 < m_D^2 was met (" Attention: sqrt of neg. value avoided"), and
  /// whether it was more than rounding (" ed,ww(4) ...", "... might be serious").
  bool negative_momentum_sq;
  bool serious;
};

/// The c.m. angle of the search's cone edge for laboratory angles: the cone's
/// c.m. edge, or 180 degrees (the whole c.m. range) for Q >= -1e-7 MeV when the
/// cone search left it unset.
double search_edge(const Channel& ch, const Cone& cone);

/// Evaluates the rows of `list` into rows[0 .. n-1] (n the list's length; rows
/// has room for 400), each row written whole: the c.m. angle of each (found by
/// the lab-angle search with the edge `edge` for laboratory angles, taken as it
/// is in c.m. mode), then the quantities of C and D. Rows beyond n are left alone.
void evaluate_rows(const Channel& ch, const CmFrame& f, bool cm_mode, double edge,
                   const RowList& list, std::vector<Row>& rows);

/// The quantities of D for C leaving with total laboratory energy e_c and the
/// components d_par, perp (units of p*), into row: every member of D and the
/// flags of a negative squared momentum (its jacobian_d a number only when D
/// moves).
void evaluate_d(const Channel& ch, const CmFrame& f, double e_c, double d_par, double perp,
                Row& row);

}  // namespace tamsor::printed
