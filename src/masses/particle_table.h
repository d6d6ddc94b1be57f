// The particles that are not nuclei (the photon, leptons, mesons, antinucleons,
// hyperons) as a table of values: name, aliases, electric charge, baryon
// number and rest mass in MeV, read from the text file the program ships
// (data/particles.txt, one edition of the particle-data tables, named in its
// head). Pure: bytes in, the table and an error out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

/// One particle of the table.
struct TableParticle {
  std::string name;                  ///< "pi+", "J/psi", "pbar"
  std::vector<std::string> aliases;  ///< "antiproton"; may be empty
  int charge = 0;                    ///< in units of e
  int baryon = 0;                    ///< baryon number
  double mass_mev = 0;               ///< rest mass (MeV, c = 1), as the file writes it
  int line = 0;                      ///< line of the file, from 1
};

/// The table: the particles in the file's order and the lines of its head.
struct ParticleTable {
  std::vector<TableParticle> particles;
  /// The comment lines before the first particle, '#' and one blank removed:
  /// what the values are and their source and edition.
  std::vector<std::string> head;
};

/// Why the bytes do not read as a particle table: the line (from 1) and the reason.
struct ParticleTableError {
  int line = 0;
  std::string reason;
  explicit operator bool() const { return line != 0; }
};

/// Reads a particle table: '#' lines are comments (those before the first
/// particle its head), blank lines are skipped; every other line holds name,
/// aliases separated by commas (the column may be left out), charge, baryon
/// number and mass in MeV, separated by blanks. A name or alias used twice
/// (letters compared without case), a count of fields other than 4 or 5, a
/// charge or baryon number that is no whole number, a mass that is no number
/// or is negative: the error names the line.
ParticleTable parse_particle_table(std::string_view bytes, ParticleTableError& error);

/// The particle called `name`: its name or an alias as written, else the one
/// particle whose name or alias has the same letters without case (the reader
/// keeps those unique); null when none is.
const TableParticle* find_particle(const ParticleTable& table, std::string_view name);

}  // namespace tamsor
