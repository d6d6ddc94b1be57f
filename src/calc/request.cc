#include "calc/request.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/command_line.h"
#include "calc/output.h"

namespace tamsor::calc {

namespace {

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

Constants: B rho [T m] = p [MeV/c] / (299.792458 q); time of flight t [ns] = L / (0.299792458 beta);
e^2 = 1.43996 MeV fm, hbar c = 197.3269804 MeV fm; Coulomb barrier V = Z_A Z_B e^2 / R with
R = 1.2 fm (A_A^(1/3) + A_B^(1/3)); Rutherford dsigma/dOmega_cm = (Z_A Z_B e^2 / (2 p* beta))^2 /
sin^4(theta*/2), p* the c.m. momentum, beta the projectile's velocity, 1 fm^2 = 10 mb; masses in MeV
from the table's own unit (931.494061 MeV/u in 2012, 931.49410242 MeV/u in 2020).

Exit status: 0 results written, 1 a file, table or input problem (named), 2 bad usage.)";

constexpr const char* version_text = "tamsor-calc (tamsor) " TAMSOR_VERSION ": relativistic two-body kinematics B(A,C)D\n";

// The pieces of the items of a list option: split at commas, blanks around
// a piece dropped.
std::vector<std::string> pieces_of(const std::vector<std::string>& items) {
  std::vector<std::string> pieces;
  for (const std::string& item : items) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = item.find(',', from);
      std::string piece = item.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      const std::size_t b = piece.find_first_not_of(" \t");
      const std::size_t e = piece.find_last_not_of(" \t");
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
  int d = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string_view::npos) {
    int exponent = 0;
    std::string_view ex = text.substr(e + 1);
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    d = std::clamp(d - exponent, 0, 400);
  }
  return std::min(d, 400);
}

// A value of an option that is the name of an option of the command line:
// an option was left without its value and took the next one's name.
bool names_an_option(const CLI::App& app, const std::string& value) {
  if (value.size() < 2 || value[0] != '-') return false;
  if (value[1] == '-') return true;  // "--" and every long name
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

double ValueList::value_at(const ValueItem& item, double k) {
  if (k == 0) return item.first;
  // FIRST + k STEP, as the dialogue's series; then to the decimals typed, so
  // that 0:1:0.1 gives 0.3 and not 0.30000000000000004.
  const double v = item.first + k * item.step;
  if (item.decimals < 0 || !std::isfinite(v)) return v;
  char buf[800];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, item.decimals);
  if (r.ec != std::errc()) return v;
  double rounded = v;
  std::from_chars(buf, r.ptr, rounded);
  return rounded;
}

std::vector<double> ValueList::values() const {
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(count()));
  for (const ValueItem& i : items)
    for (double k = 0; k < i.count; ++k) out.push_back(value_at(i, k));
  return out;
}

bool read_value_list(const std::vector<std::string>& items, RangeForm form, ValueList& out,
                     std::string& error) {
  for (const std::string& p : pieces_of(items)) {
    if (p.find(':') == std::string::npos) {
      const std::optional<double> v = read_number(p);
      if (!v) {
        error = "'" + p + "' is not a number";
        return false;
      }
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
    std::optional<double> x = parts.size() == 3 ? read_number(parts[0]) : std::nullopt;
    std::optional<double> y = parts.size() == 3 ? read_number(parts[1]) : std::nullopt;
    std::optional<double> z = parts.size() == 3 ? read_number(parts[2]) : std::nullopt;
    if (!x || !y || !z) {
      error = "'" + p + "' is not a range " + shape;
      return false;
    }
    ValueItem item{*x, 0, 0, 0, p};
    if (form == RangeForm::first_step_count) {
      if (!(*z >= 1 && *z == std::floor(*z))) {
        error = "the count of '" + p + "' must be a whole number from 1 up";
        return false;
      }
      item.step = *y;
      item.count = *z;
      item.decimals = std::max(decimals_typed(parts[0]), decimals_typed(parts[1]));
    } else {
      if (!(*z > 0) || *y < *x) {
        error = "'" + p + "' needs FROM <= TO and a STEP above 0";
        return false;
      }
      item.step = *z;
      // TO is included when the steps reach it within the rounding of the typed numbers.
      item.count = std::floor((*y - *x) / *z * (1 + 1e-12) + 1e-9) + 1;
      item.decimals = std::max(decimals_typed(parts[0]), decimals_typed(parts[2]));
    }
    out.items.push_back(item);
  }
  return true;
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CalcRequest& req = parsed.request;
  CLI::App app{"tamsor-calc: relativistic two-body kinematics B(A,C)D for scripts and analyses, "
               "on the engine of tamsor",
               "tamsor-calc"};
  app.footer(std::string(examples) + "\n\n" + columns_help());
  app.get_formatter()->column_width(30);
  std::vector<std::string> energy_items, level_items, level_c_items, lab_items, cm_items,
      lab_d_items, angle_items, kinetic_items;
  bool version = false;

  app.add_option("reaction", req.reaction_text,
                 "the reaction B(A,C)D: 7Li(p,n)7Be, 12C(d,p)13C, 1H(132Sn,p)132Sn, 208Pb(p,t) (D "
                 "from the conservation of Z and A), 12C(p,g)13N; aliases p n d t a alpha g gamma");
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
  lab->excludes(cm)->excludes(lab_d);
  cm->excludes(lab_d);
  app.add_option("--charge-c", req.charge_c,
                 "charge state of C (e) for its magnetic rigidity, 1 to Z, default Z (none if neutral)");
  app.add_option("--charge-d", req.charge_d, "charge state of D (e), 1 to Z, default Z");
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
                               "particles no table has (pions, J/psi)");
  TargetOptionTexts target_texts;
  add_target_options(app, target_texts);
  table_opt->excludes(ame);
  pfile->excludes(table_opt)->excludes(ame)->excludes(atomic_opt);

  auto refuse = [&parsed](const std::string& message) {
    parsed.kind = ParsedCommandLine::Kind::refused;
    parsed.text = message;
    return parsed;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.kind = ParsedCommandLine::Kind::print;
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::ParseError& e) {
    return refuse(std::string(e.what()) + " (see tamsor-calc --help)");
  }
  if (version) {
    parsed.kind = ParsedCommandLine::Kind::print;
    parsed.text = version_text;
    return parsed;
  }
  if (req.reaction_text.empty()) return refuse("no reaction: give it as B(A,C)D, for example 7Li(p,n)7Be");

  // An option left without its value takes the next option's name: refuse it.
  const std::pair<const char*, const std::string*> texts[] = {
      {"--csv", &req.outputs.csv_path}, {"--table", &req.masses.table_file},
      {"--particle-file", &req.masses.particle_file}, {"the reaction", &req.reaction_text}};
  for (const auto& [name, value] : texts)
    if (names_an_option(app, *value))
      return refuse(std::string(name) + ": '" + *value + "' is an option, not a value: give " + name +
                    (std::string_view(name) == "the reaction" ? " first" : " its value"));
  const std::pair<const char*, std::vector<std::string>*> lists[] = {
      {"--energy", &energy_items}, {"--level", &level_items}, {"--level-c", &level_c_items},
      {"--lab", &lab_items},       {"--cm", &cm_items},       {"--lab-d", &lab_d_items},
      {"--angle", &angle_items},   {"--kinetic", &kinetic_items}};
  for (const auto& [name, items] : lists)
    for (const std::string& v : *items)
      if (names_an_option(app, v))
        return refuse(std::string(name) + ": '" + v + "' is an option, not a value: give " + name + " its value");

  std::string bad;
  auto list = [&](const std::vector<std::string>& items, RangeForm form, ValueList& target) {
    return read_value_list(items, form, target, bad) || (bad = target.option + ": " + bad, false);
  };
  if (!cm_items.empty()) {
    req.angle_kind = AngleKind::cm_c;
    req.angles.option = "--cm";
  } else if (!lab_d_items.empty()) {
    req.angle_kind = AngleKind::lab_d;
    req.angles.option = "--lab-d";
  }
  const std::vector<std::string>& angle_items_given =
      req.angle_kind == AngleKind::cm_c ? cm_items : req.angle_kind == AngleKind::lab_d ? lab_d_items : lab_items;
  if (!list(energy_items, RangeForm::first_step_count, req.energies) ||
      !list(level_items, RangeForm::from_to_step, req.levels_d) ||
      !list(level_c_items, RangeForm::from_to_step, req.levels_c) ||
      !list(angle_items_given, RangeForm::from_to_step, req.angles) ||
      !list(angle_items, RangeForm::from_to_step, req.measured_angles) ||
      !list(kinetic_items, RangeForm::from_to_step, req.measured_kinetic))
    return refuse(bad);
  if (std::optional<std::string> p = read_target_options(target_texts, req.target)) return refuse(*p);
  parsed.kind = ParsedCommandLine::Kind::run;
  return parsed;
}

}  // namespace tamsor::calc
