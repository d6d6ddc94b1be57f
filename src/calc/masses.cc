#include "calc/masses.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "text/text_record.h"
#include "io/console.h"
#include "io/disk.h"
#include "masses/mass_table.h"
#include "masses/particle_file.h"
#include "table/table_files.h"
#include "table/table_layout.h"

namespace tamsor::calc {

namespace {

// A folder of one file: whatever name the program opens, it reads `bytes`;
// nothing can be written.
class OneFileDisk final : public Disk {
 public:
  explicit OneFileDisk(std::string bytes) : bytes_(std::move(bytes)) {}
  std::unique_ptr<std::istream> open_for_reading(const std::string&) override {
    return std::make_unique<std::istringstream>(bytes_);
  }
  std::unique_ptr<std::ostream> open_for_writing(const std::string&) override { return nullptr; }
  bool close(std::ostream& file) override { return static_cast<bool>(file.flush()); }

 private:
  std::string bytes_;
};

// The program's screen lines as one text, blanks at the ends of lines and
// empty lines left out: what a failed look-up said.
std::string screen_text(const std::string& screen) {
  std::istringstream in(screen);
  std::string line, out;
  while (std::getline(in, line)) {
    const std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    const std::size_t e = line.find_last_not_of(' ');
    if (!out.empty()) out += "; ";
    out += line.substr(b, e - b + 1);
  }
  return out;
}

KnownNuclides nuclides_of(const std::string& bytes) {
  KnownNuclides known;
  std::istringstream in(bytes);
  std::string line;
  char buf[16];
  for (int n = 1; std::getline(in, line); ++n) {
    if (n < 40) continue;
    int z, a;
    if (read_integer_field(column_field(line, 10, 5, buf), true, z) &&
        read_integer_field(column_field(line, 15, 5, buf), true, a))
      known.insert({z, a});
  }
  return known;
}

std::string executable_folder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool readable(const std::string& path) {
  std::ifstream f(path);
  return static_cast<bool>(f);
}

}  // namespace

bool read_mass_table(const std::string& path, MassTable& table, MassError& error) {
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    error = {1, why};
    return false;
  }
  table::Layout layout;
  table::TableError bad;
  if (!table::convert_table(bytes, table.bytes, layout, bad)) {
    error = {1, "the mass table " + path + " does not read as one: line " +
                    std::to_string(bad.line) + ": " + bad.reason};
    return false;
  }
  table.path = path;
  table.converted = layout == table::Layout::ame2020;
  table.nuclides = nuclides_of(table.bytes);
  return true;
}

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

bool masses_from_table(const MassTable& table, const ReactionNotation& notation, bool atomic,
                       Reaction& reaction, MassError& error) {
  static constexpr const char* role[4] = {"projectile", "target", "outgoing particle",
                                          "residual nucleus"};
  for (int s = 0; s < 4; ++s) {
    const Particle& p = notation.particles[static_cast<std::size_t>(s)];
    if (is_photon(p)) continue;  // massless, no table line
    if (!p.nucleus) {
      error = {2, "the " + std::string(role[s]) + " " + p.name +
                      " is not in a mass table: give its mass in a particle file (--particle-file)"};
      return false;
    }
    if (!table.nuclides.count({p.nuclide.z, p.nuclide.a})) {
      error = {2, "the mass table " + table.path + " has no " + p.name + " (Z = " +
                      std::to_string(p.nuclide.z) + ", A = " + std::to_string(p.nuclide.a) + ")"};
      int lo = 0, hi = 0;
      for (const auto& [z, a] : table.nuclides)
        if (z == p.nuclide.z) {
          if (lo == 0) lo = a;
          hi = a;
        }
      if (lo > 0)
        error.message += "; it has " + std::string(element_symbol(p.nuclide.z)) + " from A = " +
                         std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
  }
  reaction = Reaction{};
  for (int s = 0; s < 4; ++s)
    reaction.particles[static_cast<std::size_t>(s)] = notation.particles[static_cast<std::size_t>(s)].nuclide;
  reaction.mev_per_u = standard_mev_per_u;
  reaction.atomic = atomic;
  OneFileDisk disk(table.bytes);
  std::istringstream keyboard;
  std::ostringstream screen;
  Console con(keyboard, screen, disk);
  bool found = false;
  try {
    found = check_charges(con, reaction) && look_up_masses(con, reaction).has_value();
  } catch (const RunStopped&) {
    found = false;
  }
  if (!found) {
    error = {1, "the masses of " + notation.text + " could not be read from " + table.path +
                    ": " + screen_text(screen.str())};
    return false;
  }
  return true;
}

bool masses_from_particle_file(const std::string& path, const ReactionNotation& notation,
                               Reaction& reaction, MassError& error) {
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    error = {1, why};
    return false;
  }
  reaction = Reaction{};
  for (int s = 0; s < 4; ++s)
    reaction.particles[static_cast<std::size_t>(s)] = notation.particles[static_cast<std::size_t>(s)].nuclide;
  OneFileDisk disk(bytes);
  std::istringstream keyboard;
  std::ostringstream screen;
  Console con(keyboard, screen, disk);
  std::string name = "particles.par";
  name.resize(particle_file_length, ' ');
  if (!tamsor::masses_from_particle_file(con, reaction, name)) {
    error = {1, "the particle file " + path + " does not read as one (four masses in u, " +
                    "the mass unit and the levels of D, as tamsor writes it)"};
    return false;
  }
  return true;
}

}  // namespace tamsor::calc
