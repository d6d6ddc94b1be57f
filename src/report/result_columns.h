// The columns of the results as tamsor-calc and tamsor-export hand them on,
// defined once: per column its CSV name (with its unit, as users' scripts
// read the header), its JSON key, its head and unit in the aligned table, and
// what it holds. Each command lists the columns it writes, in its order, by
// these names, and computes the cells itself (calc from the engine's values,
// export from the fields of the results file); a column both write has one
// entry here, so the two cannot name the same quantity differently.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tamsor::result_columns {

/// One quantity of a result row or of a measured point.
enum class Id {
  // The block a row belongs to.
  block, reaction, level_d, rest_energy_d, energy, energy_to_head_digits, momentum, q_value,
  // Both cells are empty when the particle has no forward cone, so an empty cell means "no cone"
  // and not a half angle of zero. With a half angle of 40 deg, a lab angle of 30 deg has a forward
  // and a backward solution, while 50 deg has none and leaves its explanation to note.
  cone_c, cone_d,
  // One solution of one angle.
  branch_c, cm_angle_c, lab_angle_c, kinetic_c, jacobian_c,
  // The branch of D is judged by D's own cone, so it can differ from branch_c in the same row. The
  // Jacobian of D is taken per c.m. solid angle of C, which lets both Jacobians of a row be
  // applied to the same c.m. cross section. With D at rest there is no direction, so its angle and
  // Jacobian are empty; that must not be read as zero.
  branch_d, lab_angle_d, kinetic_d, jacobian_d,
  // The threshold here belongs to the levels of the block, unlike threshold_ground, and is empty
  // for Q >= 0, where there is none. In the c.m. system C and D leave back to back, so cm_angle_d
  // follows from cm_angle_c: 30 deg for C gives 150 deg for D. The velocities are fractions of c,
  // and their JSON keys are beta_c and beta_d, not the names used here.
  level_c, threshold, cm_angle_d, momentum_c, velocity_c, momentum_d, velocity_d,
  // The rigidities need a charged particle and the flight times a flight path, so a command can
  // list these columns only when it has that input. The two laboratory Rutherford columns already
  // sum both solutions of an angle: adding the cells of the forward and the backward row would
  // count the cross section twice. The c.m. column has no such sum.
  brho_c, brho_d, tof_c, tof_d, rutherford_cm, rutherford_lab_c, rutherford_lab_d,
  // The angle asked for has an empty CSV name and table head and so exists in JSON only, whereas
  // note has a name in each form. A note also covers a row that does have a solution but holds a
  // value that is not a finite number.
  requested, note,
  // What a measured point of C gives.
  excitation_d, invariant_mass_d, dex_dt_c, dex_dtheta_c, reason,
  // A channel of the scan of every exit channel, and its lines.
  channel, ejectile, residual, q_ground, threshold_ground, channel_open, barrier_entrance_cm,
  // The entrance barrier is given twice because the c.m. value cannot be compared directly with a
  // beam energy; the laboratory value can. The exit barrier stays in the c.m. system. The radius
  // for mass numbers 8 and 27 is 1.2 fm times (2 + 3), that is 6 fm, and the barrier falls as this
  // radius grows.
  barrier_entrance_lab, barrier_exit_cm,
  // An excited entrance pair, the beam's rigidity, several charge states.
  level_a, level_b, brho_a, brho_c_state, brho_d_state,
  // The questions asked backwards, and c.m. angles from the light partner.
  cm_kinetic_energy, compound_ex, measured_kinetic_c, beam_solution, cm_angle_c_light_partner,
  // The light-partner angles are measured from the lighter of A and B. In inverse kinematics that
  // is the target, which moves against the beam in the c.m. system, so 30 deg from the beam
  // becomes 150 deg. These are columns of their own, so cm_angle_c and cm_angle_d keep their one
  // meaning whatever convention is chosen.
  cm_angle_d_light_partner,
  // What a target adds: the beam at the reaction, C and D at the detector,
  // a measured point's vertex, the parts of sigma(Ex).
  energy_at_reaction, kinetic_c_detector, loss_c, straggling_c, straggling_by_c, stopped_c,
  // The D columns mirror those of C. A particle that stops has an empty detector energy, a filled
  // stopped column and a loss equal to its whole kinetic energy: 10 MeV at the reaction and 7 MeV
  // at the detector is a loss of 3 MeV, but stopping makes it 10 MeV. The vertex energy runs the
  // other way, from the measured energy back through the layers, and exists for C only.
  kinetic_d_detector, loss_d, straggling_d, straggling_by_d, stopped_d, kinetic_c_vertex, dex_dbeam,
  // Each part is already an excitation energy in MeV, the input spread multiplied by its
  // derivative where one applies. The angular derivative dex_dtheta_c is per degree, so the angle
  // spread must be in degrees too: 0.05 MeV/deg times 0.4 deg gives 0.02 MeV.
  sigma_beam_spread, sigma_divergence, sigma_angle_resolution, sigma_energy_resolution, sigma_thickness,
  // The total sigma_ex is the root of the sum of squares of the parts, so parts of 0.03 and 0.04
  // MeV give 0.05 MeV, not 0.07. The FWHM is that total times 2 sqrt(2 ln 2), about 2.355, and is
  // no further part: including it in the sum would count everything again. A new source of spread
  // has to enter the total as well as get its own column.
  sigma_beam_straggling, sigma_c_straggling, sigma_ex, fwhm_ex,
};

/// The mark in the names of a column of one charge state of several, which
/// the command replaces by the charge state: "B rho of C at q={q} (T m)"
/// becomes "B rho of C at q=48 (T m)".
inline constexpr std::string_view charge_mark = "{q}";

/// How a cell reads: a number, or a word or text.
enum class Kind { number, text };

// Entries fill these fields by position, so their order is part of the table's contract. Swapping
// two neighbouring strings still compiles and only mislabels the output. Leaving one of the
// strings out does not compile, because kind then lands on a string field. The views do not own
// their text; they point at string literals, which last for the whole program.
struct Column {
  // The key for lookups by Id. It has to be unique in the table, since the search stops at the
  // first match and a second entry with the same Id would never be found.
  Id id;
  // Matched character for character by by_csv_name, unit included, so changing even a space here
  // breaks the reading of files that carry the earlier header. It must also differ from every
  // other non-empty name.
  std::string_view csv;    ///< the CSV header's name; empty: not in any CSV
  // Mostly the spelling of the Id, but not in every entry: velocity_c is written as beta_c and
  // channel_open as open. The key therefore has to be taken from here and not built from the
  // enumerator. It carries no unit.
  std::string_view json;   ///< the JSON key
  // A short form for narrow columns, and empty for the quantities written to JSON only. In the
  // columns of one charge state it holds the charge mark, just as the CSV name and the JSON key
  // do, so the mark has to be replaced in all three.
  std::string_view head;   ///< the aligned table's column name
  std::string_view unit;   ///< the line under it in the table; empty: none
  // Describes the cells that are filled. A number column may still have empty cells, such as
  // threshold for Q >= 0, so a reader has to accept an empty cell before it converts one to a
  // number.
  Kind kind;
  std::string_view help;   ///< what it holds, for --help and the README
};

// The array takes its length from the entries, so a new column needs an enumerator above and an
// entry here, with no count to adjust. The entries follow the order of the enum for the reader's
// sake only; lookups compare the Id and never use it as an index. Being inline and constexpr, the
// table is one shared constant for every source file that includes it, usable at compile time.
inline constexpr std::array columns = {
    Column{Id::block, "block", "block", "block", "", Kind::number,
           "the block's number, from 1: one per level of C, level of D and projectile energy"},
    Column{Id::reaction, "reaction", "reaction", "reaction", "", Kind::text,
           "the reaction as the command names it: tamsor-calc as it was given, tamsor-export "
           "the title of the results file"},
    Column{Id::level_d, "level energy of D (MeV)", "level_d", "level D", "MeV", Kind::number,
           "excitation energy of the residual nucleus D"},
    Column{Id::rest_energy_d, "rest energy of D (MeV)", "rest_energy_d", "m D", "MeV", Kind::number,
           "rest energy of D, its level energy included"},
    Column{Id::energy, "incident lab energy (MeV)", "energy", "E", "MeV", Kind::number,
           "kinetic energy of the projectile A in the laboratory"},
    Column{Id::energy_to_head_digits, "incident lab energy to the head's digits (MeV)",
           "energy_to_head_digits", "E head", "MeV", Kind::number,
           "the projectile energy worked out from the c.m. energy and the masses to the digits "
           "the block's head carries"},
    Column{Id::momentum, "incident lab momentum (MeV/c)", "momentum", "p A", "MeV/c", Kind::number,
           "momentum of the projectile in the laboratory"},
    Column{Id::q_value, "Q-value (MeV)", "q_value", "Q", "MeV", Kind::number,
           "(m_A + m_B) - (m_C + m_D), the levels included"},
    Column{Id::cone_c, "cone half angle of C (deg)", "cone_c", "cone C", "deg", Kind::number,
           "half opening angle of the forward cone of C, inside which each lab angle has two "
           "solutions; empty without one"},
    Column{Id::cone_d, "cone half angle of D (deg)", "cone_d", "cone D", "deg", Kind::number,
           "half opening angle of the forward cone of D; empty without one"},
    Column{Id::branch_c, "branch_C", "branch_c", "branch C", "", Kind::text,
           "single, or forward or backward: which of the two solutions of C's angle inside its cone"},
    Column{Id::cm_angle_c, "c.m. angle of C (deg)", "cm_angle_c", "cm angle C", "deg", Kind::number,
           "angle of C in the c.m. system"},
    Column{Id::lab_angle_c, "lab angle of C (deg)", "lab_angle_c", "lab angle C", "deg", Kind::number,
           "angle of C in the laboratory"},
    Column{Id::kinetic_c, "kinetic energy of C (MeV)", "kinetic_c", "T C", "MeV", Kind::number,
           "kinetic energy of C in the laboratory"},
    Column{Id::jacobian_c, "Jacobian of C (dOmega_lab/dOmega_cm)", "jacobian_c", "Jacobian C",
           "dOlab/dOcm", Kind::number,
           "laboratory solid angle of C per c.m. solid angle; negative on the backward branch"},
    Column{Id::branch_d, "branch_D", "branch_d", "branch D", "", Kind::text,
           "single, forward or backward, for D as for C"},
    Column{Id::lab_angle_d, "lab angle of D (deg)", "lab_angle_d", "lab angle D", "deg", Kind::number,
           "angle of D in the laboratory; empty when D is at rest"},
    Column{Id::kinetic_d, "kinetic energy of D (MeV)", "kinetic_d", "T D", "MeV", Kind::number,
           "kinetic energy of D in the laboratory"},
    Column{Id::jacobian_d, "Jacobian of D (dOmega_lab/dOmega_cm)", "jacobian_d", "Jacobian D",
           "dOlab/dOcm", Kind::number,
           "laboratory solid angle of D per c.m. solid angle of C; empty when D is at rest"},
    Column{Id::level_c, "level energy of C (MeV)", "level_c", "level C", "MeV", Kind::number,
           "excitation energy of the outgoing particle C"},
    Column{Id::threshold, "threshold (MeV)", "threshold", "threshold", "MeV", Kind::number,
           "projectile energy of the threshold; empty for Q >= 0"},
    Column{Id::cm_angle_d, "c.m. angle of D (deg)", "cm_angle_d", "cm angle D", "deg", Kind::number,
           "angle of D in the c.m. system, 180 deg less C's"},
    Column{Id::momentum_c, "momentum of C (MeV/c)", "momentum_c", "p C", "MeV/c", Kind::number,
           "momentum of C in the laboratory"},
    Column{Id::velocity_c, "velocity of C (c)", "beta_c", "beta C", "c", Kind::number,
           "velocity of C in the laboratory"},
    Column{Id::momentum_d, "momentum of D (MeV/c)", "momentum_d", "p D", "MeV/c", Kind::number,
           "momentum of D in the laboratory"},
    Column{Id::velocity_d, "velocity of D (c)", "beta_d", "beta D", "c", Kind::number,
           "velocity of D in the laboratory"},
    Column{Id::brho_c, "B rho of C (T m)", "brho_c", "Brho C", "T m", Kind::number,
           "magnetic rigidity of C at its charge state (with a charged C)"},
    Column{Id::brho_d, "B rho of D (T m)", "brho_d", "Brho D", "T m", Kind::number,
           "magnetic rigidity of D at its charge state (with a charged D)"},
    Column{Id::tof_c, "time of flight of C (ns)", "tof_c", "tof C", "ns", Kind::number,
           "time of C over the flight path (with --flight-path)"},
    Column{Id::tof_d, "time of flight of D (ns)", "tof_d", "tof D", "ns", Kind::number,
           "time of D over the flight path (with --flight-path)"},
    Column{Id::rutherford_cm, "Rutherford c.m. (mb/sr)", "rutherford_cm", "Ruth cm", "mb/sr",
           Kind::number, "Rutherford cross section in the c.m. system (with --rutherford)"},
    Column{Id::rutherford_lab_c, "Rutherford lab of C (mb/sr)", "rutherford_lab_c", "Ruth lab C",
           "mb/sr", Kind::number,
           "Rutherford cross section of C in the laboratory, both solutions of its angle summed"},
    Column{Id::rutherford_lab_d, "Rutherford lab of D (mb/sr)", "rutherford_lab_d", "Ruth lab D",
           "mb/sr", Kind::number,
           "Rutherford cross section of D in the laboratory, both solutions of its angle summed"},
    Column{Id::requested, "", "requested", "", "deg", Kind::number,
           "the angle asked for, of the kind of --lab, --cm or --lab-d (JSON only)"},
    Column{Id::note, "note", "note", "note", "", Kind::text,
           "why an angle has no solution, or which value of the row is not a finite number"},
    Column{Id::excitation_d, "excitation energy of D (MeV)", "excitation_d", "Ex D", "MeV",
           Kind::number, "excitation energy of D the measured point gives (the missing mass)"},
    Column{Id::invariant_mass_d, "invariant mass of D (MeV)", "invariant_mass_d", "M D", "MeV",
           Kind::number, "invariant mass of A + B - C"},
    Column{Id::dex_dt_c, "dEx/dT_C (MeV/MeV)", "dex_dt_c", "dEx/dT C", "MeV/MeV", Kind::number,
           "change of the excitation energy with the kinetic energy of C"},
    Column{Id::dex_dtheta_c, "dEx/dtheta_C (MeV/deg)", "dex_dtheta_c", "dEx/dtheta C", "MeV/deg",
           Kind::number, "change of the excitation energy with the lab angle of C"},
    Column{Id::reason, "reason", "reason", "reason", "", Kind::text,
           "why a measured point gives no excitation energy"},
    Column{Id::channel, "", "channel", "", "", Kind::number,
           "the channel's place in the scan's list of channels, from 0 (JSON only)"},
    Column{Id::ejectile, "outgoing particle C", "ejectile", "C", "", Kind::text,
           "the outgoing particle C of the channel"},
    Column{Id::residual, "residual nucleus D", "residual", "D", "", Kind::text,
           "the residual nucleus D of the channel, by the conservation of Z and A"},
    Column{Id::q_ground, "Q-value of the ground states (MeV)", "q_ground", "Q gs", "MeV", Kind::number,
           "(m_A + m_B) - (m_C + m_D) with C and D in their ground states: the channels sort by it"},
    Column{Id::threshold_ground, "threshold of the ground states (MeV)", "threshold_ground", "threshold gs",
           "MeV", Kind::number, "projectile energy at which the channel opens; empty for Q >= 0"},
    Column{Id::channel_open, "open", "open", "open", "", Kind::text,
           "open or closed: the projectile energy at or above the threshold of this level of D"},
    Column{Id::barrier_entrance_cm, "entrance Coulomb barrier c.m. (MeV)", "barrier_entrance_cm",
           "barrier in", "MeV", Kind::number,
           "Z_A Z_B e^2 / R, R = 1.2 fm (A_A^(1/3) + A_B^(1/3)), as c.m. kinetic energy"},
    Column{Id::barrier_entrance_lab, "entrance Coulomb barrier lab (MeV)", "barrier_entrance_lab",
           "barrier in lab", "MeV", Kind::number,
           "the projectile energy that reaches the entrance barrier"},
    Column{Id::barrier_exit_cm, "exit Coulomb barrier c.m. (MeV)", "barrier_exit_cm", "barrier out", "MeV",
           Kind::number, "Z_C Z_D e^2 / R of C and D, R = 1.2 fm (A_C^(1/3) + A_D^(1/3)), as c.m. kinetic energy"},
    Column{Id::level_a, "level energy of A (MeV)", "level_a", "level A", "MeV", Kind::number,
           "excitation energy of the projectile A, added to its mass (an isomeric beam; with --level-a)"},
    Column{Id::level_b, "level energy of B (MeV)", "level_b", "level B", "MeV", Kind::number,
           "excitation energy of the target B, added to its mass (with --level-b)"},
    Column{Id::brho_a, "B rho of A (T m)", "brho_a", "Brho A", "T m", Kind::number,
           "magnetic rigidity of the beam A at its charge state (with --charge-a)"},
    Column{Id::brho_c_state, "B rho of C at q={q} (T m)", "brho_c_q{q}", "Brho C q={q}", "T m",
           Kind::number, "magnetic rigidity of C at charge state q, one column per state of a "
           "--charge-c list"},
    Column{Id::brho_d_state, "B rho of D at q={q} (T m)", "brho_d_q{q}", "Brho D q={q}", "T m",
           Kind::number, "magnetic rigidity of D at charge state q, one column per state of a "
           "--charge-d list"},
    Column{Id::cm_kinetic_energy, "c.m. kinetic energy (MeV)", "cm_kinetic_energy", "T*", "MeV",
           Kind::number,
           "W - m_A - m_B, the kinetic energy of A and B in the c.m. system (with --ecm, "
           "--compound-ex, --beam-from-c)"},
    Column{Id::compound_ex, "excitation energy of the compound (MeV)", "compound_ex", "Ex compound",
           "MeV", Kind::number,
           "the level of the compound nucleus of A + B the beam energy reaches (with --compound-ex)"},
    Column{Id::measured_kinetic_c, "measured kinetic energy of C (MeV)", "measured_kinetic_c",
           "T C measured", "MeV", Kind::number,
           "the kinetic energy of C the beam energy was found from (with --beam-from-c)"},
    Column{Id::beam_solution, "beam solution", "beam_solution", "solution", "", Kind::text,
           "which of the beam energies of the measured point the block is: 1 of 1, 1 of 2, 2 of 2 "
           "(with --beam-from-c)"},
    Column{Id::cm_angle_c_light_partner, "c.m. angle of C from the light partner (deg)",
           "cm_angle_c_light_partner", "cm C lt.p.", "deg", Kind::number,
           "angle of C in the c.m. system from the direction of the lighter of A and B: the "
           "target's in inverse kinematics, 180 deg less the angle from the beam "
           "(--cm-convention light-partner)"},
    Column{Id::cm_angle_d_light_partner, "c.m. angle of D from the light partner (deg)",
           "cm_angle_d_light_partner", "cm D lt.p.", "deg", Kind::number,
           "angle of D in the c.m. system from the direction of the lighter of A and B "
           "(--cm-convention light-partner)"},
    Column{Id::energy_at_reaction, "beam energy at the reaction (MeV)", "energy_at_reaction", "E reaction", "MeV",
           Kind::number, "kinetic energy of A at the reaction depth of the target, the energy of the kinematics"},
    Column{Id::kinetic_c_detector, "kinetic energy of C at the detector (MeV)", "kinetic_c_detector", "T C det",
           "MeV", Kind::number, "C after the rest of the target and its layers; empty when C stops"},
    Column{Id::loss_c, "energy loss of C (MeV)", "loss_c", "loss C", "MeV", Kind::number,
           "kinetic energy of C at the reaction less at the detector (all of it when C stops)"},
    Column{Id::straggling_c, "energy straggling of C (MeV)", "straggling_c", "strag C", "MeV", Kind::number,
           "one sigma of C's energy at the detector, the target and layers in quadrature"},
    Column{Id::straggling_by_c, "straggling of C by", "straggling_by_c", "strag by C", "", Kind::text,
           "SRIM (the table's straggling column), Bohr, or SRIM+Bohr over the layers"},
    Column{Id::stopped_c, "C stopped in", "stopped_c", "C stopped", "", Kind::text,
           "where C stops, the layer and the depth along its path; empty when it gets out"},
    Column{Id::kinetic_d_detector, "kinetic energy of D at the detector (MeV)", "kinetic_d_detector", "T D det",
           "MeV", Kind::number, "D after the rest of the target and its layers; empty when D stops"},
    Column{Id::loss_d, "energy loss of D (MeV)", "loss_d", "loss D", "MeV", Kind::number,
           "kinetic energy of D at the reaction less at the detector"},
    Column{Id::straggling_d, "energy straggling of D (MeV)", "straggling_d", "strag D", "MeV", Kind::number,
           "one sigma of D's energy at the detector"},
    Column{Id::straggling_by_d, "straggling of D by", "straggling_by_d", "strag by D", "", Kind::text,
           "SRIM, Bohr, or SRIM+Bohr, for D"},
    Column{Id::stopped_d, "D stopped in", "stopped_d", "D stopped", "", Kind::text,
           "where D stops; empty when it gets out"},
    Column{Id::kinetic_c_vertex, "kinetic energy of C at the vertex (MeV)", "kinetic_c_vertex", "T C vertex", "MeV",
           Kind::number, "the measured energy of C taken back through the layers to the reaction depth"},
    Column{Id::dex_dbeam, "dEx/dE_beam (MeV/MeV)", "dex_dbeam", "dEx/dE beam", "MeV/MeV", Kind::number,
           "change of the excitation energy with the beam energy at the reaction"},
    Column{Id::sigma_beam_spread, "sigma Ex beam spread (MeV)", "sigma_beam_spread", "s beam", "MeV", Kind::number,
           "sigma(Ex) from the beam's energy spread"},
    Column{Id::sigma_divergence, "sigma Ex divergence (MeV)", "sigma_divergence", "s diverg", "MeV", Kind::number,
           "sigma(Ex) from the beam's angular divergence, through dEx/dtheta"},
    Column{Id::sigma_angle_resolution, "sigma Ex angle resolution (MeV)", "sigma_angle_resolution", "s angle", "MeV",
           Kind::number, "sigma(Ex) from the detector's angular resolution, through dEx/dtheta of the measured angle"},
    Column{Id::sigma_energy_resolution, "sigma Ex energy resolution (MeV)", "sigma_energy_resolution", "s energy",
           "MeV", Kind::number, "sigma(Ex) from the detector's energy resolution, through dEx/dT of the measured energy"},
    Column{Id::sigma_thickness, "sigma Ex target thickness (MeV)", "sigma_thickness", "s thick", "MeV", Kind::number,
           "sigma(Ex) of reactions spread uniformly over the target's depth, reconstructed at the nominal depth"},
    Column{Id::sigma_beam_straggling, "sigma Ex beam straggling (MeV)", "sigma_beam_straggling", "s strag A", "MeV",
           Kind::number, "sigma(Ex) from the beam's straggling to the reaction depth"},
    Column{Id::sigma_c_straggling, "sigma Ex straggling of C (MeV)", "sigma_c_straggling", "s strag C", "MeV",
           Kind::number, "sigma(Ex) from C's straggling out to the detector"},
    Column{Id::sigma_ex, "sigma Ex (MeV)", "sigma_ex", "sigma Ex", "MeV", Kind::number,
           "the parts of sigma(Ex) in quadrature"},
    Column{Id::fwhm_ex, "FWHM Ex (MeV)", "fwhm_ex", "FWHM Ex", "MeV", Kind::number,
           "2 sqrt(2 ln 2) sigma(Ex)"},
};

/// The entry of a column.
constexpr const Column& column(Id id) {
  // A plain search from the front, which is enough for a table of this size and needs no agreement
  // between the enum's values and the positions of the entries. The reference returned points into
  // the constant table, so callers may keep it.
  for (const Column& c : columns)
    if (c.id == id) return c;
  // An Id added to the enum without an entry would end up here and be labelled as the block
  // number, with no error to show it.
  return columns[0];  // unreachable: every Id has its entry (checked by the tests)
}

/// The column of a CSV name, if there is one.
constexpr std::optional<Id> by_csv_name(std::string_view name) {
  // The test for an empty name keeps an empty header cell from matching requested, the first of
  // the JSON-only columns. The rest is an exact comparison: "threshold (MeV)" gives Id::threshold,
  // while "threshold" alone gives nothing.
  for (const Column& c : columns)
    if (!c.csv.empty() && c.csv == name) return c.id;
  // Names with a charge state filled in also end here, because the table holds them with the mark:
  // "B rho of C at q=48 (T m)" is not found, but "B rho of C at q={q} (T m)" is. A caller has to
  // put the mark back before asking, and has to handle the empty result for a header it does not
  // know.
  return std::nullopt;
}

}  // namespace tamsor::result_columns
