#include "calc/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "calc/calculation.h"
#include "engine/exit_channel.h"
#include "calc/masses.h"
#include "calc/output.h"
#include "calc/output_format.h"
#include "io/output_target.h"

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

Exit status: 0 results written, 1 a file or table problem (named), 2 bad usage.)";

bool split_items(const std::vector<std::string>& items, std::vector<std::string>& pieces) {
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
  return true;
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* b = text.data();
  const char* e = b + text.size();
  if (*b == '+') ++b;
  double v;
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool read_values(const std::vector<std::string>& items, RangeForm form, std::vector<double>& out,
                 std::string& error) {
  std::vector<std::string> pieces;
  split_items(items, pieces);
  for (const std::string& p : pieces) {
    if (p.find(':') == std::string::npos) {
      const std::optional<double> v = read_number(p);
      if (!v) {
        error = "'" + p + "' is not a number";
        return false;
      }
      out.push_back(*v);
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
    if (form == RangeForm::first_step_count) {
      if (!(*z >= 1 && *z == std::floor(*z) && *z <= 1e7)) {
        error = "the count of '" + p + "' must be a whole number from 1 to 10000000";
        return false;
      }
      // FIRST + k STEP, as the dialogue's energy series.
      for (int k = 0; k < static_cast<int>(*z); ++k) out.push_back(*x + k * *y);
      continue;
    }
    if (!(*z > 0) || *y < *x) {
      error = "'" + p + "' needs FROM <= TO and a STEP above 0";
      return false;
    }
    const double steps = std::floor((*y - *x) / *z * (1 + 1e-12) + 1e-9);
    if (steps > 1e7) {
      error = "'" + p + "' has more than 10000000 values";
      return false;
    }
    for (int k = 0; k <= static_cast<int>(steps); ++k) {
      double v = *x + k * *z;
      if (std::fabs(v - *y) <= 1e-9 * *z) v = *y;
      out.push_back(v);
    }
  }
  return true;
}

bool read_points(std::istream& in, std::vector<std::pair<double, double>>& points,
                 std::string& error) {
  std::string line;
  bool first = true;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string as_read = line;
    for (char& c : line)
      if (c == ',' || c == ';' || c == '\t' || c == '"') c = ' ';
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty() || f[0][0] == '#') continue;
    const bool was_first = first;
    first = false;
    std::optional<double> angle = f.size() == 2 ? read_number(f[0]) : std::nullopt;
    std::optional<double> kinetic = f.size() == 2 ? read_number(f[1]) : std::nullopt;
    if (angle && kinetic) {
      points.push_back({*angle, *kinetic});
      continue;
    }
    // A first line without a number in it is a header.
    if (was_first && std::none_of(f.begin(), f.end(), [](const std::string& w) { return read_number(w).has_value(); }))
      continue;
    error = "standard input, line " + std::to_string(n) + ": '" + as_read +
            "' is not a lab angle (deg) and a kinetic energy (MeV) of C";
    return false;
  }
  if (points.empty()) {
    error = "no measured points on standard input (lines of: lab angle of C in deg, kinetic "
            "energy of C in MeV)";
    return false;
  }
  return true;
}

int run_calc(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
  CLI::App app{"tamsor-calc: relativistic two-body kinematics B(A,C)D for scripts and analyses, "
               "on the engine of tamsor",
               "tamsor-calc"};
  app.footer(std::string(examples) + "\n\n" + columns_help());
  app.get_formatter()->column_width(30);
  std::string reaction_text;
  std::vector<std::string> energy_items, level_items, level_c_items, lab_items, cm_items,
      lab_d_items, angle_items, kinetic_items;
  bool per_u = false, rutherford = false, missing = false, json = false, atomic = false,
       ame2020 = false;
  std::optional<int> charge_c, charge_d;
  std::optional<double> flight_path;
  std::string csv, table_file, particle_file;

  app.add_option("reaction", reaction_text,
                 "the reaction B(A,C)D: 7Li(p,n)7Be, 12C(d,p)13C, 1H(132Sn,p)132Sn, 208Pb(p,t) (D "
                 "from the conservation of Z and A), 12C(p,g)13N; aliases p n d t a alpha g gamma")
      ->required();
  app.add_option("--energy", energy_items,
                 "projectile kinetic energies (MeV): a list 1.9,2.0 or several, or FIRST:STEP:COUNT");
  app.add_flag("--energy-per-u", per_u,
               "the energies are in MeV per nucleon: T = value x A of the projectile");
  app.add_option("--level", level_items, "excitation energies of D (MeV), default the ground state");
  app.add_option("--level-c", level_c_items,
                 "excitation energies of C (MeV), added to its mass (an inelastic ejectile)");
  auto* lab = app.add_option("--lab", lab_items,
                             "lab angles of C (deg): a list 0,10,20 or FROM:TO:STEP");
  auto* cm = app.add_option("--cm", cm_items, "c.m. angles of C (deg)");
  auto* lab_d = app.add_option("--lab-d", lab_d_items, "lab angles of the recoil D (deg)");
  lab->excludes(cm)->excludes(lab_d);
  cm->excludes(lab_d);
  app.add_option("--charge-c", charge_c,
                 "charge state of C (e) for its magnetic rigidity, default its Z (none if neutral)");
  app.add_option("--charge-d", charge_d, "charge state of D (e), default its Z");
  app.add_option("--flight-path", flight_path, "flight path (m): times of flight of C and D in ns");
  app.add_flag("--rutherford", rutherford,
               "elastic scattering: Rutherford cross sections (mb/sr) and the Coulomb barrier");
  auto* mm = app.add_flag("--missing-mass", missing,
                          "the excitation energy of D from measured angles and energies of C");
  app.add_option("--angle", angle_items, "measured lab angles of C (deg), with --missing-mass");
  app.add_option("--kinetic", kinetic_items,
                 "measured kinetic energies of C (MeV), one per --angle; without both, pairs "
                 "'angle,kinetic' are read from standard input");
  app.add_option("--csv", csv, "write CSV (RFC 4180) to FILE, or to standard output with -");
  app.add_flag("--json", json, "write JSON to standard output");
  auto* table_opt = app.add_option("--table", table_file,
                                   "the mass table FILE (2012 layout, or 2020, converted)");
  auto* ame = app.add_flag("--ame2020", ame2020, "the shipped 2020 mass table");
  auto* atomic_opt = app.add_flag("--atomic", atomic, "atomic masses instead of nuclear ones");
  auto* pfile = app.add_option("--particle-file", particle_file,
                               "masses from a particle file (.par) as tamsor reads it, for "
                               "particles no table has (pions, J/psi)");
  table_opt->excludes(ame);
  pfile->excludes(table_opt)->excludes(ame)->excludes(atomic_opt);
  (void)mm;

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return exit_ok;
  } catch (const CLI::ParseError& e) {
    err << "tamsor-calc: " << e.what() << " (see tamsor-calc --help)\n";
    return exit_usage;
  }
  auto usage = [&err](const std::string& message) {
    err << "tamsor-calc: " << message << "\n";
    return exit_usage;
  };

  // ---- the numbers of the options
  Request req;
  std::string bad;
  std::vector<double> energies;
  if (!read_values(energy_items, RangeForm::first_step_count, energies, bad))
    return usage("--energy: " + bad);
  if (energies.empty()) return usage("no energy: give the projectile energy with --energy E (MeV)");
  for (double e : energies)
    if (e < 0) return usage("--energy: the projectile energy must not be negative (" + shortest(e) + ")");
  std::vector<double> levels_d, levels_c;
  if (!read_values(level_items, RangeForm::from_to_step, levels_d, bad)) return usage("--level: " + bad);
  if (!read_values(level_c_items, RangeForm::from_to_step, levels_c, bad)) return usage("--level-c: " + bad);
  for (double l : levels_d)
    if (l < 0) return usage("--level: an excitation energy must not be negative");
  for (double l : levels_c)
    if (l < 0) return usage("--level-c: an excitation energy must not be negative");
  if (!levels_d.empty()) req.levels_d = levels_d;
  if (!levels_c.empty()) req.levels_c = levels_c;
  const char* angle_option = "--lab";
  const std::vector<std::string>* angle_source = &lab_items;
  if (!cm_items.empty()) {
    req.angle_kind = AngleKind::cm_c;
    angle_option = "--cm";
    angle_source = &cm_items;
  } else if (!lab_d_items.empty()) {
    req.angle_kind = AngleKind::lab_d;
    angle_option = "--lab-d";
    angle_source = &lab_d_items;
  }
  if (!read_values(*angle_source, RangeForm::from_to_step, req.angles, bad))
    return usage(std::string(angle_option) + ": " + bad);
  for (double a : req.angles)
    if (!(a >= 0 && a <= 180))
      return usage(std::string(angle_option) + ": an angle must lie between 0 and 180 degrees (" +
                   shortest(a) + ")");
  if (flight_path && !(*flight_path > 0 && std::isfinite(*flight_path)))
    return usage("--flight-path: the flight path must be above 0 m");
  std::vector<double> mm_angles, mm_kinetic;
  if (!read_values(angle_items, RangeForm::from_to_step, mm_angles, bad)) return usage("--angle: " + bad);
  if (!read_values(kinetic_items, RangeForm::from_to_step, mm_kinetic, bad)) return usage("--kinetic: " + bad);
  if (missing) {
    if (!req.angles.empty()) return usage(std::string(angle_option) + " has no meaning with --missing-mass (use --angle)");
    if (!levels_d.empty()) return usage("--level has no meaning with --missing-mass: the level of D is what it finds");
    if (mm_angles.size() != mm_kinetic.size())
      return usage("--angle and --kinetic must come in pairs (" + std::to_string(mm_angles.size()) +
                   " angles, " + std::to_string(mm_kinetic.size()) + " energies)");
    if (rutherford) return usage("--rutherford has no meaning with --missing-mass");
  } else if (!mm_angles.empty() || !mm_kinetic.empty()) {
    return usage("--angle and --kinetic are the measured points of --missing-mass");
  }

  // ---- the masses
  TableFile table;
  MassError mass_error;
  ReactionData data;
  auto file_error = [&err](const MassError& e) {
    err << "tamsor-calc: " << e.message << "\n";
    return e.status;
  };
  if (particle_file.empty()) {
    std::string path = table_file;
    if (path.empty()) {
      std::string tried;
      const char* shipped = ame2020 ? "mass_1.mas20.txt" : "mass12.dat";
      path = find_shipped_table(shipped, tried);
      if (path.empty()) {
        err << "tamsor-calc: the shipped mass table " << shipped << " is not there (looked in " << tried
            << "); name one with --table FILE\n";
        return exit_file;
      }
    }
    if (!read_mass_table(path, table, mass_error)) return file_error(mass_error);
  }
  const NotationResult notation = read_notation(reaction_text, table.nuclides);
  if (!notation.reaction) return usage(notation.error);
  data.notation = *notation.reaction;
  if (particle_file.empty()) {
    if (!masses_from_table(table, data.notation, atomic, data.reaction, mass_error))
      return file_error(mass_error);
    data.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
  } else {
    if (!masses_from_particle_file(particle_file, data.notation, data.reaction, mass_error))
      return file_error(mass_error);
    if (!missing && !levels_of_d(data.reaction, particle_file, levels_d, req.levels_d, mass_error))
      return file_error(mass_error);
    data.mass_source = particle_file;
  }

  // ---- what the reaction allows
  const std::array<Particle, 4>& p = data.notation.particles;
  if (per_u) {
    if (p[slot_a].nuclide.a < 1) return usage("--energy-per-u needs a projectile with nucleons");
    for (double& e : energies) e = e * p[slot_a].nuclide.a;
  }
  req.energies = energies;
  auto charge = [&](const std::optional<int>& given, const Particle& x, const char* opt,
                    std::optional<int>& q) -> bool {
    if (!given) {
      if (x.nuclide.z != 0) q = x.nuclide.z;
      return true;
    }
    if (*given != 0 && x.nuclide.z == 0) {
      err << "tamsor-calc: " << opt << ": " << x.name << " is neutral\n";
      return false;
    }
    if (std::abs(*given) > std::abs(x.nuclide.z) || (*given) * x.nuclide.z < 0) {
      err << "tamsor-calc: " << opt << ": a charge state of " << x.name << " lies between 1 and "
          << x.nuclide.z << "\n";
      return false;
    }
    q = *given;
    return true;
  };
  if (!charge(charge_c, p[slot_c], "--charge-c", req.charge_c)) return exit_usage;
  if (!charge(charge_d, p[slot_d], "--charge-d", req.charge_d)) return exit_usage;
  req.flight_path = flight_path;
  req.rutherford = rutherford;
  if (rutherford) {
    const bool elastic = p[slot_c].nuclide.z == p[slot_a].nuclide.z && p[slot_c].nuclide.a == p[slot_a].nuclide.a &&
                         p[slot_c].nucleus && p[slot_a].nucleus;
    if (!elastic || !levels_d.empty() || !levels_c.empty())
      return usage("--rutherford is for elastic scattering, C = A in the ground state (" +
                   data.notation.text + ")");
    if (p[slot_a].nuclide.z <= 0 || p[slot_b].nuclide.z <= 0)
      return usage("--rutherford needs charged projectile and target");
  }

  // ---- measured points: read them all before anything is written
  std::vector<std::pair<double, double>> points;
  if (missing) {
    if (mm_angles.empty()) {
      if (isatty(STDIN_FILENO) && &in == &std::cin)
        err << "tamsor-calc: reading 'angle,kinetic' pairs from the terminal; end with Ctrl-D\n";
      if (!read_points(in, points, bad)) {
        err << "tamsor-calc: " << bad << "\n";
        return exit_file;
      }
    } else {
      for (std::size_t i = 0; i < mm_angles.size(); ++i) points.push_back({mm_angles[i], mm_kinetic[i]});
    }
  }

  // ---- the results
  // The CSV file is written whole under another name and renamed over FILE
  // at the end; never over a file this run read its masses from.
  const bool csv_to_file = !csv.empty() && csv != "-";
  OutputError file_failure;
  OutputTarget file;
  if (csv_to_file) {
    std::vector<RunInput> inputs;
    if (!table.path.empty()) inputs.push_back({"the mass table", table.path});
    if (!particle_file.empty()) inputs.push_back({"the particle file", particle_file});
    file = open_output(csv, inputs, file_failure);
    if (file_failure) {
      err << "tamsor-calc: " << file_failure.message << "\n";
      return file_failure.kind == OutputError::Kind::is_an_input ? exit_usage : exit_file;
    }
  }
  std::vector<std::unique_ptr<Output>> outputs;
  if (csv_to_file) outputs.push_back(make_output(OutputKind::csv, file.stream(), missing));
  if (json) outputs.push_back(make_output(OutputKind::json, out, missing));
  else if (csv == "-") outputs.push_back(make_output(OutputKind::csv, out, missing));
  else if (!csv_to_file) outputs.push_back(make_output(OutputKind::table, out, missing));
  for (auto& o : outputs) o->begin(data, req);
  if (missing) {
    // The points go to the writers in pieces, so that none is kept longer.
    constexpr std::size_t piece = 1024;
    std::vector<MeasuredPoint> computed;
    computed.reserve(std::min(piece, points.size()));
    auto hand_on = [&] {
      for (auto& o : outputs) o->points(computed);
      computed.clear();
    };
    for (double level_c : req.levels_c)
      for (double e : req.energies) {
        Masses m = exit_channel(data.reaction, level_c, 0).m;
        for (const auto& [angle, kinetic] : points) {
          computed.push_back({e, level_c, angle, kinetic, missing_mass_point(m, e, angle, kinetic)});
          if (computed.size() == piece) hand_on();
        }
      }
    hand_on();
  } else {
    int number = 0;
    for (double level_c : req.levels_c)
      for (double level_d : req.levels_d)
        for (double e : req.energies) {
          Block b = compute_block(data, req, level_c, level_d, e);
          compute_rows(data, req, b, req.angles, b.rows);
          b.number = ++number;
          for (auto& o : outputs) {
            o->block_begin(b);
            o->rows(b, b.rows);
            o->block_end(b);
          }
        }
  }
  bool written = true;
  for (auto& o : outputs) written = o->end() && written;
  if (csv_to_file) {
    if (!written) {
      OutputError why;
      if (!file.flush(why)) err << "tamsor-calc: " << why.message << "\n";
      file.abandon();
    } else if (!file.commit(file_failure)) {
      err << "tamsor-calc: " << file_failure.message << "\n";
      return exit_file;
    }
  }
  if (!written) {
    err << "tamsor-calc: the results could not be written\n";
    return exit_file;
  }
  return exit_ok;
}

}  // namespace tamsor::calc
