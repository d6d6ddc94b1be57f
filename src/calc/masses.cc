/*
 * Loads the rest masses of a reaction, from a mass table or from a particle file, into a Reaction
 * the kinematics can use. On the table route mass_table_path settles the file, read_mass_table
 * turns it into a TableFile, and masses_from_table draws the four masses from that;
 * masses_from_particle_file does the whole work in one call. levels_of_d comes after either route,
 * because it reads the levels stored in the Reaction. Functions that can fail return false with a
 * MassError holding the exit status and a message for the user, and share no state beyond what the
 * caller passes between them.
 */
#include "calc/masses.h"

#include <unistd.h>

#include <fstream>

#include "masses/particle_file.h"
#include "table/table_files.h"
#include "table/table_layout.h"

namespace tamsor::calc {

namespace {

// The result is empty when the link cannot be read, and find_shipped_table then leaves out the
// place beside the executable.
std::string executable_folder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the string is built from the length it returned.
  std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool readable(const std::string& path) {
  std::ifstream f(path);
  return static_cast<bool>(f);
}

// The numbers the mass table is searched with: a particle of the particle
// table is no nucleus and reads no line, as the photon.
std::array<Nuclide, 4> table_nuclides_of(const ReactionNotation& notation) {
  std::array<Nuclide, 4> n{};
  for (std::size_t s = 0; s < 4; ++s)
    if (notation.particles[s].nucleus) n[s] = notation.particles[s].nuclide;
  return n;
}

// Unlike table_nuclides_of, this keeps the numbers of particles that are no nuclei too, since the
// Reaction carries them even though the table is not searched for them.
std::array<Nuclide, 4> nuclides_of(const ReactionNotation& notation) {
  std::array<Nuclide, 4> n{};
  for (std::size_t s = 0; s < 4; ++s) n[s] = notation.particles[s].nuclide;
  return n;
}

// What the table has of the element of `z`: "; it has Li from A = 3 to 13".
std::string what_it_has(const TableFile& table, int z) {
  // A lo of 0 means no match so far, which works because a nuclide has A of at least 1. The first
  // and last matches become the bounds, so entries of one Z have to come in ascending A; gaps
  // between the bounds are not reported.
  int lo = 0, hi = 0;
  for (const auto& [zz, a] : table.nuclides)
    if (zz == z) {
      if (lo == 0) lo = a;
      hi = a;
    }
  if (lo == 0) return "";
  return "; it has " + std::string(element_symbol(z)) + " from A = " + std::to_string(lo) +
         " to " + std::to_string(hi);
}

}  // namespace

// Works in three stages: read the bytes, bring them into the 2012 layout, parse that text. A
// failure in any of them has status 1. The path and the nuclide set are filled only after a clean
// parse, so a TableFile must not be used after false.
bool read_mass_table(const std::string& path, TableFile& table, MassError& error) {
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    error = {1, why};
    return false;
  }
  table::Layout layout;
  table::TableError bad;
  std::string in_2012_layout;
  if (!table::convert_table(bytes, in_2012_layout, layout, bad)) {
    error = {1, "the mass table " + path + " does not read as one: line " +
                    std::to_string(bad.line) + ": " + bad.reason};
    return false;
  }
  MassTableError fault;
  table.table = parse_mass_table(in_2012_layout, fault);
  if (fault) {
    error = {1, "the mass table " + path + " does not read as one: line " +
                    std::to_string(fault.line) + ": " + fault.reason};
    return false;
  }
  table.path = path;
  table.converted = layout == table::Layout::ame2020;
  // insert only adds, so without this a TableFile read a second time would keep nuclides of the
  // earlier table.
  table.nuclides.clear();
  for (const TableLine& line : table.table.nuclides)
    table.nuclides.insert({line.nuclide.z, line.nuclide.a});
  return true;
}

// The first readable place wins, so a copy beside the executable goes before the source tree and
// the installed folder. The directory macros must expand to string literals, as they are joined to
// their neighbours at compile time.
std::string find_shipped_table(const std::string& file, std::string& tried) {
  std::vector<std::string> places;
  const std::string exe = executable_folder();
  if (!exe.empty()) places.push_back(exe + "/../" TAMSOR_RELATIVE_DATA_DIR "/" + file);
  places.push_back(TAMSOR_SOURCE_DATA_DIR "/" + file);
  places.push_back(TAMSOR_DATA_DIR "/" + file);
  tried.clear();
  for (const std::string& p : places) {
    if (readable(p)) return p;
    if (!tried.empty()) tried += ", ";
    tried += p;
  }
  return "";
}

// A named file is passed on unopened and makes ame2020 irrelevant; if it cannot be read,
// read_mass_table reports it.
bool mass_table_path(const std::string& table_file, bool ame2020, std::string& path, MassError& error) {
  path = table_file;
  if (!path.empty()) return true;
  std::string tried;
  const char* shipped = ame2020 ? "mass_1.mas20.txt" : "mass12.dat";
  path = find_shipped_table(shipped, tried);
  if (!path.empty()) return true;
  error = MassError{};  // status 1: a file that is not there
  error.message = std::string("the shipped mass table ") + shipped + " is not there (looked in " + tried +
                  "); name one with --table FILE";
  return false;
}

bool masses_from_table(const TableFile& table, const ReactionNotation& notation, bool atomic,
                       Reaction& reaction, MassError& error) {
  static constexpr const char* role[4] = {"projectile", "target", "outgoing particle",
                                          "residual nucleus"};
  for (int s = 0; s < 4; ++s) {
    const Particle& p = notation.particles[static_cast<std::size_t>(s)];
    // A particle that is no nucleus reaches the table search with an empty nuclide, so its mass
    // has to come from rest_mev; a missing one is caught here, before the search.
    if (!p.nucleus && !is_photon(p) && !p.rest_mev) {
      error = {2, "the " + std::string(role[s]) + " " + p.name +
                      " is not in a mass table: give its mass in a particle file (--particle-file)"};
      return false;
    }
    // Atomic masses carry Z electrons with every nucleus; the electrons cancel
    // in Q only when the nuclei carry the whole charge on both sides.
    if (atomic && !p.nucleus && p.nuclide.z != 0) {
      // In p + p -> d + pi+ the atomic masses would hold two electrons on the left and one on the
      // right, putting Q off by one electron mass.
      error = {2, std::string(atomic_masses_unbalanced) + ": the " + role[s] + " " + p.name +
                      " carries charge outside a nucleus; take nuclear masses"};
      return false;
    }
  }
  MassTableError fault;
  const TableMasses m = masses_of(table.table, table_nuclides_of(notation),
                                  atomic ? MassKind::atomic : MassKind::nuclear, fault);
  if (fault) {
    const Nuclide& n = fault.nuclide;
    // A negative slot marks a fault that belongs to none of the four particles.
    const std::string who = fault.slot >= 0
                                ? notation.particles[static_cast<std::size_t>(fault.slot)].name
                                : std::string("a particle");
    const std::string numbers = " (Z = " + std::to_string(n.z) + ", A = " + std::to_string(n.a) + ")";
    const std::string head = "the mass table " + table.path + " has no " + who + numbers;
    // Faults of the requested nuclide get status 2, since another reaction could still use the
    // table; the remaining ones count against the file itself and get status 1.
    switch (fault.fault) {
      case MassFault::not_in_table:
      case MassFault::charge_above_118:
        error = {2, head + what_it_has(table, n.z)};
        break;
      case MassFault::estimate:
        error = {2, head + ": its mass excess on line " + std::to_string(fault.line) + ", " +
                        fault.field + ", is an estimate ('#' for the point), which tamsor "
                        "does not use"};
        break;
      case MassFault::unreadable_excess:
        error = {2, head + ": line " + std::to_string(fault.line) + ": " + fault.reason};
        break;
      case MassFault::negative_charge:
        error = {2, "the " + who + numbers + " has no nuclear mass: " + fault.reason};
        break;
      default:
        error = {1, "the mass table " + table.path + " does not read as one: line " +
                        std::to_string(fault.line) + ": " + fault.reason};
        break;
    }
    return false;
  }
  // The caller's Reaction is first touched here, after every check has passed, so a failed call
  // leaves it as it was.
  reaction = Reaction{};
  reaction.particles = nuclides_of(notation);
  reaction.atomic = atomic;
  reaction.mev_per_u = m.mev_per_u;
  reaction.mass_u = m.mass_u;
  for (std::size_t s = 0; s < 4; ++s)
    if (const std::optional<double>& mev = notation.particles[s].rest_mev; mev && !notation.particles[s].nucleus) {
      // Has to follow the copy of m.mass_u, which would overwrite it. The MeV value is kept as
      // given beside the one in u: 139.57 MeV at 931.494 MeV per u becomes about 0.14983 u.
      reaction.rest_mev[s] = *mev;
      reaction.mass_u[s] = *mev / m.mev_per_u;
    }
  return true;
}

bool read_particle_table(const std::string& path, ParticleTable& particles, MassError& error) {
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    error = {1, why};
    return false;
  }
  ParticleTableError fault;
  particles = parse_particle_table(bytes, fault);
  if (fault) {
    error = {1, "the particle table " + path + " does not read as one: line " + std::to_string(fault.line) +
                    ": " + fault.reason};
    return false;
  }
  return true;
}

// The notation supplies only the particles' numbers; the masses come from the file. A title or
// mass unit the file leaves out stays at the Reaction's default.
bool masses_from_particle_file(const std::string& path, const ReactionNotation& notation,
                               Reaction& reaction, MassError& error) {
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    error = {1, why};
    return false;
  }
  ParticleFileError fault;
  const ParticleFile file = parse_particle_file(bytes, fault);
  if (fault) {
    error = {1, "the particle file " + path + " does not read as one: line " +
                    std::to_string(fault.line) + ": " + fault.reason};
    return false;
  }
  reaction = Reaction{};
  reaction.particles = nuclides_of(notation);
  if (file.title) reaction.title = *file.title;
  if (file.mev_per_u) reaction.mev_per_u = mass_unit_of(*file.mev_per_u);
  reaction.mass_u = rest_masses_of(file);
  reaction.levels = file.levels;
  return true;
}

// With 0 and 2.0 asked and no levels in the file, those two are computed; with nothing asked and a
// file listing only 4.44, just 4.44 is, with no ground state added; with neither, the single level
// 0.
bool levels_of_d(const Reaction& reaction, const std::string& particle_file,
                 const std::vector<double>& asked, std::vector<double>& levels, MassError& error) {
  const std::size_t in_file = reaction.levels.size();
  if (!asked.empty() && in_file > 0) {
    error = {2, "--level decides the levels of D, and the particle file " + particle_file +
                    " has " + std::to_string(in_file) + (in_file == 1 ? " level" : " levels") +
                    " of its own: drop --level to compute the file's levels, or take a file "
                    "without levels"};
    return false;
  }
  if (!asked.empty()) levels = asked;
  else if (in_file > 0) levels = reaction.levels;
  else levels = {0.0};
  return true;
}

}  // namespace tamsor::calc
