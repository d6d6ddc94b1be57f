/*
 * Turns the argument list of tamsor-calc into a CalcRequest, a text to print or a refusal. CLI11
 * first gathers the words of each option, the list options as plain text. Those words are then
 * checked for option names taken as values, cut at commas and read by read_value_list into
 * ValueItems, and the first step that fails ends the reading with its message. A range stays
 * first, step and count until ValueList::values expands it through value_at, so a range of any
 * length costs one item while parsing.
 */
#include "calc/request.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/channel_scan.h"
#include "calc/command_line.h"
#include "calc/output.h"

namespace tamsor::calc {

namespace {

// A raw string, so the layout reaches the help as typed and the \n of the printf example stays two
// characters for the shell to pass on. In the examples 5:0.5:8 is an energy range and means eight
// values, 5 to 8.5, while 0:60:10 is an angle range and means seven, 0 to 60.
constexpr const char* examples = R"(Examples:
  tamsor-calc '12C(d,p)13C' --energy 10 --lab 0:60:10 --charge-c 1
      a spectrometer plan: the protons' energies and magnetic rigidity
  tamsor-calc '7Li(p,n)7Be' --energy 1.9 --lab 0,10,20,30 --flight-path 2.5
      neutron times of flight over 2.5 m, both neutron groups inside the cone
  printf '100,7.11\n100,6.42\n' | tamsor-calc '2H(132Sn,p)133Sn' --energy-per-u --energy 10 --missing-mass
      excitation energies of 133Sn from measured proton angles and energies
  tamsor-calc '1H(208Pb,t)206Pb' --energy-per-u --energy 5:0.5:8 --json
      the threshold and the cones of a reaction in inverse kinematics, as JSON
  for e in 10 20 30; do tamsor-calc '208Pb(a,a)' --energy $e --lab 30 --rutherford --csv -; done
      a loop over beam energies in a script
  tamsor-calc '1H(g,pi+)n' --energy 151.5:10:5 --lab 0,30,60 --charge-c 1
      pion photoproduction near its threshold, the pion by name from the particle table
  tamsor-calc '2H(26Al,p)27Al' --energy 150 --level-a 0.228305 --lab 10:40:10
      an isomeric beam: 26mAl at 228.305 keV adds its level to the projectile's mass and to Q
  tamsor-calc '1H(132Sn,132Sn)1H' --energy-per-u --energy 10 --lab 0,0.2 --charge-c 48,49,50 --charge-a 30
      the B rho of three charge states of the ejectile, and the beam's own at charge state 30
  tamsor-calc '12C(p,p)' --beam-from-c --angle 30 --kinetic 9.7763
      the beam energy an elastic peak of protons at 30 deg says
  tamsor-calc '12C(p,g)13N' --compound-ex 2.3649
      the beam energy of the resonance at the 2.365 MeV level of 13N
  tamsor-calc '2H(132Sn,p)133Sn' --ecm 9.5 --cm 10 --cm-convention light-partner
      c.m. energy as input, the proton's c.m. angle from the deuteron's direction

Constants: B rho [T m] = p [MeV/c] / (299.792458 q); time of flight t [ns] = L / (0.299792458 beta);
e^2 = 1.43996 MeV fm, hbar c = 197.3269804 MeV fm; Coulomb barrier V = Z_A Z_B e^2 / R with
R = 1.2 fm (A_A^(1/3) + A_B^(1/3)); Rutherford dsigma/dOmega_cm = (Z_A Z_B e^2 / (2 p* beta))^2 /
sin^4(theta*/2), p* the c.m. momentum, beta the projectile's velocity, 1 fm^2 = 10 mb; masses in MeV
from the table's own unit (931.494061 MeV/u in 2012, 931.49410242 MeV/u in 2020).

Exit status: 0 results written, 1 a file, table or input problem (named), 2 bad usage.)";

// The literals are joined at compile time, so TAMSOR_VERSION must expand to a string literal. The
// blanks around it matter: directly after a closing quote it would be read as a literal suffix.
constexpr const char* version_text = "tamsor-calc (tamsor) " TAMSOR_VERSION ": relativistic two-body kinematics B(A,C)D\n";

// The pieces of the items of a list option: split at commas, blanks around
// a piece dropped.
std::vector<std::string> pieces_of(const std::vector<std::string>& items) {
  std::vector<std::string> pieces;
  for (const std::string& item : items) {
    std::size_t from = 0;
    // The loop runs once more after the last comma, so each item yields at least one piece: "0,
    // 10" gives "0" and "10", and "0,10," gives a third, empty one.
    for (;;) {
      const std::size_t comma = item.find(',', from);
      std::string piece = item.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      const std::size_t b = piece.find_first_not_of(" \t");
      const std::size_t e = piece.find_last_not_of(" \t");
      // A piece of blanks only is kept as an empty string, so that the caller sees the gap and can
      // refuse it, as the reading of --ejectiles does.
      pieces.push_back(b == std::string::npos ? "" : piece.substr(b, e - b + 1));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  return pieces;
}

// The decimals a number is typed with: "0.25" 2, "10" 0, "1.5e-3" 4, "2e3" 0.
int decimals_typed(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  // Digits behind the point count as typed, trailing zeros included: "1.50" has 2.
  int d = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string_view::npos) {
    int exponent = 0;
    std::string_view ex = text.substr(e + 1);
    // std::from_chars reads a minus sign but no plus sign, so "1e+3" needs its plus taken off
    // first.
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    // A negative exponent adds decimals and a positive one takes them away, never below 0: 1.5e-3
    // is 1 + 3 = 4, 2e3 is 0 - 3, held at 0.
    d = std::clamp(d - exponent, 0, 400);
  }
  // The cap of 400 also bounds the text that value_at has to fit into its buffer.
  return std::min(d, 400);
}

// A value of an option that is the name of an option of the command line:
// an option was left without its value and took the next one's name.
bool names_an_option(const CLI::App& app, const std::string& value) {
  // A lone "-" is too short to count as an option here, which lets "--csv -" name the standard
  // output.
  if (value.size() < 2 || value[0] != '-') return false;
  if (value[1] == '-') return true;  // "--" and every long name
  // This test must come before the search through the short names, so that a value such as -5
  // stays a number.
  if (read_number(value)) return false;  // a negative number
  for (const CLI::Option* o : app.get_options())
    for (const std::string& s : o->get_snames())
      if (value == "-" + s) return true;
  return false;
}

}  // namespace

double ValueList::count() const {
  double n = 0;
  for (const ValueItem& i : items) n += i.count;
  return n;
}

// Each value is computed from FIRST and k, not by adding STEP to the value before, so rounding
// errors do not build up along a range.
double ValueList::value_at(const ValueItem& item, double k) {
  if (k == 0) return item.first;
  // FIRST + k STEP, as the dialogue's series; then to the decimals typed, so
  // that 0:1:0.1 gives 0.3 and not 0.30000000000000004.
  const double v = item.first + k * item.step;
  // A single value carries decimals -1 and is never rounded; a value that overflowed has no
  // decimals to round to.
  if (item.decimals < 0 || !std::isfinite(v)) return v;
  // Room for the longest fixed text: a sign, 309 digits before the point, the point and 400
  // decimals make 711 characters.
  char buf[800];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, item.decimals);
  if (r.ec != std::errc()) return v;
  double rounded = v;
  // Reading the rounded text back gives the double nearest to that decimal number, the same one
  // that typing it would give.
  std::from_chars(buf, r.ptr, rounded);
  return rounded;
}

std::vector<double> ValueList::values() const {
  std::vector<double> out;
  // The count has to be checked before this call: converting a double too large for size_t is
  // undefined, and the reserve asks for memory for every value at once.
  out.reserve(static_cast<std::size_t>(count()));
  for (const ValueItem& i : items)
    for (double k = 0; k < i.count; ++k) out.push_back(value_at(i, k));
  return out;
}

// Appends to out and does not clear it. When a piece fails, the items before it are already in
// out, so a caller should drop the list on false. The message names the piece but not the option,
// which the caller puts in front.
bool read_value_list(const std::vector<std::string>& items, RangeForm form, ValueList& out,
                     std::string& error) {
  for (const std::string& p : pieces_of(items)) {
    if (p.find(':') == std::string::npos) {
      const std::optional<double> v = read_number(p);
      if (!v) {
        error = "'" + p + "' is not a number";
        return false;
      }
      // A single value is a range of one: step 0, count 1, and decimals -1 so that the number is
      // kept exactly as read.
      out.items.push_back({*v, 0, 1, -1, p});
      continue;
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
      const std::size_t colon = p.find(':', from);
      parts.push_back(p.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
    const char* shape = form == RangeForm::from_to_step ? "FROM:TO:STEP" : "FIRST:STEP:COUNT";
    // The parts are indexed only when there are exactly three; any other number of parts leaves
    // all three values empty and ends in the same message as a part that is no number.
    std::optional<double> x = parts.size() == 3 ? read_number(parts[0]) : std::nullopt;
    std::optional<double> y = parts.size() == 3 ? read_number(parts[1]) : std::nullopt;
    std::optional<double> z = parts.size() == 3 ? read_number(parts[2]) : std::nullopt;
    if (!x || !y || !z) {
      error = "'" + p + "' is not a range " + shape;
      return false;
    }
    ValueItem item{*x, 0, 0, 0, p};
    if (form == RangeForm::first_step_count) {
      // Written as a negated condition so that a NaN, for which every comparison is false, is
      // refused too.
      if (!(*z >= 1 && *z == std::floor(*z))) {
        error = "the count of '" + p + "' must be a whole number from 1 up";
        return false;
      }
      item.step = *y;
      item.count = *z;
      // Only the numbers that build the values count: 1.9:0.05:3 has 1 and 2 decimals, so its
      // values are rounded to 2 and come out as 1.9, 1.95 and 2.
      item.decimals = std::max(decimals_typed(parts[0]), decimals_typed(parts[1]));
    } else {
      // FROM equal to TO is allowed and gives one value. A STEP of 0 would divide by zero in the
      // count below.
      if (!(*z > 0) || *y < *x) {
        error = "'" + p + "' needs FROM <= TO and a STEP above 0";
        return false;
      }
      item.step = *z;
      // TO is included when the steps reach it within the rounding of the typed numbers.
      item.count = std::floor((*y - *x) / *z * (1 + 1e-12) + 1e-9) + 1;
      // TO sets only where the range ends, so its decimals have no say in the rounding.
      item.decimals = std::max(decimals_typed(parts[0]), decimals_typed(parts[2]));
    }
    out.items.push_back(item);
  }
  return true;
}

// Works in a fixed order: declare the options, let CLI11 parse, answer --help and --version,
// refuse option names taken as values, read the lists, then settle the charge states and the
// target. Each stage relies on the ones before it, and a refusal returns at once with a request
// that is only partly filled.
ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CalcRequest& req = parsed.request;
  CLI::App app{"tamsor-calc: relativistic two-body kinematics B(A,C)D for scripts and analyses, "
               "on the engine of tamsor",
               "tamsor-calc"};
  app.footer(std::string(examples) + "\n\n" + columns_help() + scan_columns_help());
  app.get_formatter()->column_width(30);
  // CLI11 keeps references to these locals and to the fields of req and writes through them during
  // app.parse, so they must stay alive and in place until then.
  std::vector<std::string> energy_items, level_items, level_c_items, lab_items, cm_items,
      lab_d_items, angle_items, kinetic_items;
  bool version = false;

  // Not marked as required, because --version needs no reaction and --scan stands in for one; the
  // check after parsing asks for one of the two.
  app.add_option("reaction", req.reaction_text,
                 "the reaction B(A,C)D: 7Li(p,n)7Be, 12C(d,p)13C, 1H(132Sn,p)132Sn, 208Pb(p,t) (D "
                 "from the conservation of Z and A), 12C(p,g)13N; aliases p n d t a alpha g gamma; "
                 "particles that are no nuclei by name, from the shipped particle table (PDG 2024): "
                 "e- e+ mu- mu+ pi+ pi- pi0 K+ K- K0 eta rho0 omega eta' phi J/psi psi(2S) Upsilon D0 "
                 "D+ D- pbar nbar Lambda Sigma+ Sigma0 Sigma- Xi0 Xi- Omega- (1H(g,pi+)n, "
                 "1H(g,J/psi)1H, p(pbar,pi+)pi-), charge and baryon number conserved");
  app.add_flag("--version", version, "the name and version of the command");
  app.add_option("--energy", energy_items,
                 "projectile kinetic energies (MeV): a list 1.9,2.0 or several, or FIRST:STEP:COUNT");
  app.add_flag("--energy-per-u", req.energy_per_u,
               "the energies are in MeV per nucleon: T = value x A of the projectile");
  app.add_option("--level", level_items, "excitation energies of D (MeV), default the ground state");
  app.add_option("--level-c", level_c_items,
                 "excitation energies of C (MeV), added to its mass (an inelastic ejectile)");
  auto* lab = app.add_option("--lab", lab_items, "lab angles of C (deg): a list 0,10,20 or FROM:TO:STEP");
  auto* cm = app.add_option("--cm", cm_items, "c.m. angles of C (deg)");
  auto* lab_d = app.add_option("--lab-d", lab_d_items, "lab angles of the recoil D (deg)");
  // Together with the next line this rules out all three pairs, so at most one of the angle lists
  // holds items later on.
  lab->excludes(cm)->excludes(lab_d);
  cm->excludes(lab_d);
  std::vector<int> charges_c, charges_d;
  app.add_option("--charge-c", charges_c,
                 "charge state of C (e) for its magnetic rigidity, 1 to Z, default Z (none if neutral); "
                 "a list 48,49,50 gives a column per state")
      ->delimiter(',');
  app.add_option("--charge-d", charges_d, "charge state of D (e), 1 to Z, default Z; a list as for C")
      ->delimiter(',');
  std::string charge_a_text;
  // Bound to a text and not to a number, so that the option without a value can be told from one
  // with a value that does not read.
  auto* charge_a = app.add_option("--charge-a", charge_a_text,
                                  "charge state of the beam A (e) for its magnetic rigidity, a column of "
                                  "the block; without a value fully stripped (Z)")
                       ->expected(0, 1);
  std::vector<std::string> level_a_items, level_b_items;
  app.add_option("--level-a", level_a_items,
                 "excitation energy of the projectile A (MeV), added to its mass: an isomeric beam");
  app.add_option("--level-b", level_b_items, "excitation energy of the target B (MeV), added to its mass");
  app.add_option("--flight-path", req.flight_path, "flight path (m): times of flight of C and D in ns");
  app.add_flag("--rutherford", req.rutherford,
               "elastic scattering: Rutherford cross sections (mb/sr) and the Coulomb barrier");
  app.add_flag("--missing-mass", req.missing_mass,
               "the excitation energy of D from measured angles and energies of C");
  app.add_option("--angle", angle_items, "measured lab angles of C (deg), with --missing-mass");
  app.add_option("--kinetic", kinetic_items,
                 "measured kinetic energies of C (MeV), one per --angle; without both, pairs "
                 "'angle,kinetic' are read from standard input");
  app.add_option("--csv", req.outputs.csv_path, "write CSV (RFC 4180) to FILE, or to standard output with -");
  app.add_flag("--json", req.outputs.json, "write JSON to standard output");
  auto* table_opt = app.add_option("--table", req.masses.table_file,
                                   "the mass table FILE (2012 layout, or 2020, converted)");
  auto* ame = app.add_flag("--ame2020", req.masses.ame2020, "the shipped 2020 mass table");
  auto* atomic_opt = app.add_flag("--atomic", req.masses.atomic, "atomic masses instead of nuclear ones");
  auto* pfile = app.add_option("--particle-file", req.masses.particle_file,
                               "masses from a particle file (.par) as tamsor reads it, for "
                               "masses of your own (a particle named in the reaction takes the file's)");
  // Filled during the parse and turned into req.target by read_target_options at the end.
  TargetOptionTexts target_texts;
  add_target_options(app, target_texts);
  table_opt->excludes(ame);
  // The questions asked backwards: the energy as a c.m. energy or a level of
  // the compound nucleus, the beam energy from a measured point of C.
  std::vector<std::string> ecm_items, compound_items;
  app.add_option("--ecm", ecm_items,
                 "c.m. kinetic energies T* = W - m_A - m_B (MeV) instead of --energy: the lab energy "
                 "each means is the block's; FIRST:STEP:COUNT as --energy");
  app.add_option("--compound-ex", compound_items,
                 "excitation energies (MeV) of the compound nucleus of A + B (D in capture) instead of "
                 "--energy: the beam energy of each resonance is the block's");
  app.add_option("--compound", req.compound,
                 "the compound nucleus of --compound-ex by name (13N); it must hold Z and A of A + B, "
                 "and is by default that nucleus of the table (D in capture)");
  app.add_flag("--beam-from-c", req.beam_from_c,
               "the beam energy from measured points of C: --angle (lab, deg) and --kinetic (MeV) "
               "pairs, for the levels of --level and --level-c; a block per solution");
  app.add_option("--cm-convention", req.cm_convention,
                 "c.m. angles of --cm and of the output measured from: beam (default) or "
                 "light-partner (the target's direction when the projectile is heavier, 180 deg "
                 "less; the beam's otherwise)");
  // --atomic is shut out only here, so it can still be combined with --table or --ame2020.
  pfile->excludes(table_opt)->excludes(ame)->excludes(atomic_opt);
  // The channel scan: every exit channel of one projectile on one target.
  std::vector<std::string> ejectile_items;
  app.add_option("--scan", req.scan.entrance,
                 "scan the exit channels of a projectile on a target, 208Pb(a,*): Q, threshold, "
                 "open or closed, Coulomb barriers, and with --lab the energies of C per level "
                 "(--level) of D; instead of REACTION");
  auto* ejectiles = app.add_option("--ejectiles", ejectile_items,
                                   "with --scan: the outgoing particles C to try, default g,n,p,d,t,3He,a");
  auto* all_ejectiles = app.add_flag("--all-ejectiles", req.scan.all_ejectiles,
                                     "with --scan: every nuclide of the table lighter than the compound "
                                     "nucleus as C, and g");
  ejectiles->excludes(all_ejectiles);
  // The word is stored as typed, like that of --cm-convention; nothing in this function compares
  // it with the names it may have.
  app.add_option("--sort", req.scan.sort,
                 "with --scan: order of the lines, q (Q-value, largest first) or energy (of C at the "
                 "angle, largest first)");

  // Captures parsed by reference, marks it as refused and returns a copy, so that a check can end
  // the function with a single return.
  auto refuse = [&parsed](const std::string& message) {
    parsed.kind = ParsedCommandLine::Kind::refused;
    parsed.text = message;
    return parsed;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first or a request for help
    // would be reported as bad usage.
    parsed.kind = ParsedCommandLine::Kind::print;
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::ParseError& e) {
    return refuse(std::string(e.what()) + " (see tamsor-calc --help)");
  }
  // Comes after the parse, so bad usage beside --version is still refused, and before the check
  // for a reaction, so --version works alone.
  if (version) {
    parsed.kind = ParsedCommandLine::Kind::print;
    parsed.text = version_text;
    return parsed;
  }
  if (req.reaction_text.empty() && req.scan.entrance.empty())
    return refuse("no reaction: give it as B(A,C)D, for example 7Li(p,n)7Be");

  // An option left without its value takes the next option's name: refuse it.
  const std::pair<const char*, const std::string*> texts[] = {
      {"--csv", &req.outputs.csv_path}, {"--table", &req.masses.table_file}, {"--compound", &req.compound},
      {"--particle-file", &req.masses.particle_file}, {"the reaction", &req.reaction_text}};
  // For "--csv --json" the path would be "--json", and the results would go to a file of that
  // name. The reaction is positional and has no option name to repeat, hence its own ending of the
  // message.
  for (const auto& [name, value] : texts)
    if (names_an_option(app, *value))
      return refuse(std::string(name) + ": '" + *value + "' is an option, not a value: give " + name +
                    (std::string_view(name) == "the reaction" ? " first" : " its value"));
  const std::pair<const char*, std::vector<std::string>*> lists[] = {
      {"--energy", &energy_items}, {"--level", &level_items}, {"--level-c", &level_c_items},
      {"--lab", &lab_items},       {"--cm", &cm_items},       {"--lab-d", &lab_d_items},
      {"--angle", &angle_items},   {"--kinetic", &kinetic_items},
      {"--level-a", &level_a_items}, {"--level-b", &level_b_items},
      {"--ecm", &ecm_items},       {"--compound-ex", &compound_items}};
  // Has to run before the lists are read: "--energy --lab" would otherwise be reported as a bad
  // number and not as a missing value.
  for (const auto& [name, items] : lists)
    for (const std::string& v : *items)
      if (names_an_option(app, v))
        return refuse(std::string(name) + ": '" + v + "' is an option, not a value: give " + name + " its value");

  // The scan's words: its entrance pair and the names of the ejectiles.
  if (names_an_option(app, req.scan.entrance))
    return refuse("--scan: '" + req.scan.entrance + "' is an option, not a value: give --scan its value");
  // Without --ejectiles the loop does not run and the list stays empty, which stands for the
  // default particles.
  for (const std::string& e : pieces_of(ejectile_items)) {
    if (names_an_option(app, e) || e.empty())
      return refuse("--ejectiles: '" + e + "' is no particle name: give --ejectiles a list such as n,p,a");
    req.scan.ejectiles.push_back(e);
  }

  std::string bad;
  auto list = [&](const std::vector<std::string>& items, RangeForm form, ValueList& target) {
    // On failure the comma expression puts the option's name before the message and yields false,
    // as in "--lab: 'x' is not a number".
    return read_value_list(items, form, target, bad) || (bad = target.option + ": " + bad, false);
  };
  // The option name must be set before the angles are read, since the messages take it from
  // req.angles. Without --cm or --lab-d the defaults of CalcRequest stand: lab angles of C under
  // --lab.
  if (!cm_items.empty()) {
    req.angle_kind = AngleKind::cm_c;
    req.angles.option = "--cm";
  } else if (!lab_d_items.empty()) {
    req.angle_kind = AngleKind::lab_d;
    req.angles.option = "--lab-d";
  }
  const std::vector<std::string>& angle_items_given =
      req.angle_kind == AngleKind::cm_c ? cm_items : req.angle_kind == AngleKind::lab_d ? lab_d_items : lab_items;
  // The chain stops at the first list that does not read, so bad holds the message of that one
  // alone. --energy and --ecm take FIRST:STEP:COUNT, the other lists FROM:TO:STEP; mixing up the
  // forms would silently change the values, as 5:1:8 is eight values in the first and refused in
  // the second.
  if (!list(energy_items, RangeForm::first_step_count, req.energies) ||
      !list(level_items, RangeForm::from_to_step, req.levels_d) ||
      !list(level_c_items, RangeForm::from_to_step, req.levels_c) ||
      !list(angle_items_given, RangeForm::from_to_step, req.angles) ||
      !list(angle_items, RangeForm::from_to_step, req.measured_angles) ||
      !list(kinetic_items, RangeForm::from_to_step, req.measured_kinetic) ||
      !list(level_a_items, RangeForm::from_to_step, req.level_a) ||
      !list(level_b_items, RangeForm::from_to_step, req.level_b) ||
      !list(ecm_items, RangeForm::first_step_count, req.ecm) ||
      !list(compound_items, RangeForm::from_to_step, req.compound_ex))
    return refuse(bad);
  // One charge state keeps the one rigidity column; several take one each.
  if (charges_c.size() == 1) req.charge_c = charges_c[0];
  else req.charge_states_c = charges_c;
  // Exactly one of the two fields is filled when the option is given: 30 goes to the single state,
  // 48,49,50 to the list. Without the option both stay empty.
  if (charges_d.size() == 1) req.charge_d = charges_d[0];
  else req.charge_states_d = charges_d;
  // Asks whether the option was present, since an empty text alone cannot tell "--charge-a"
  // without a value from no option at all.
  if (charge_a->count() > 0) {
    req.charge_a_given = true;
    if (!charge_a_text.empty()) {
      int q = 0;
      const auto r = std::from_chars(charge_a_text.data(), charge_a_text.data() + charge_a_text.size(), q);
      // The whole text has to be read: "30x" stops at the x and is refused, and so is a number too
      // large for an int.
      if (r.ec != std::errc() || r.ptr != charge_a_text.data() + charge_a_text.size())
        return refuse("--charge-a: '" + charge_a_text + "' is not a charge state (a whole number)");
      req.charge_a = q;
    }
  }
  if (std::optional<std::string> p = read_target_options(target_texts, req.target)) return refuse(*p);
  // Set only after every check above has passed; the kind starts as refused, so no earlier return
  // can pass for a request to run.
  parsed.kind = ParsedCommandLine::Kind::run;
  return parsed;
}

}  // namespace tamsor::calc
