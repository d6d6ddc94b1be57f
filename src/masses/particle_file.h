// Particle files (".par"): masses, unit, title and levels of one reaction, as
// a value; the file's layout defined once, for its reader and its writer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

/// Levels of D in a level table.
inline constexpr int max_levels = 30;
/// Characters of a particle-file name.
inline constexpr int particle_file_length = 23;

/// The layout of a particle file. Each number field with the columns and
/// decimals the writer gives it and the columns the reader takes it from, with
/// the decimals it implies for digits written without a point; where the two
/// differ, the files written by earlier versions are the reason.
namespace particle_file_layout {

struct NumberField {
  int write_from, write_width, write_decimals;
  int read_from, read_width, implied_decimals;
  bool blanks_as_zeros = false;  ///< when reading: blanks after the first digit are zeros
};

/// Line 1 of the layout with title: this mark, then blanks.
inline constexpr char title_mark = 'C';
inline constexpr int comment_blanks = 41;
/// Line 2: the title in columns 1-55 (as the writer puts it: a blank, 49
/// characters of the reaction title, " uses"), a blank, the mass unit (MeV/u).
inline constexpr int title_width = 55;
inline constexpr int title_written = 49;  ///< characters of the reaction title written
inline constexpr NumberField mass_unit{57, 12, 7, 58, 11, 7};
/// The base line (line 3, or line 1 of the layout without title): the mass
/// numbers (u) of slots 1 to 4, then the count of levels (written when not 0).
inline constexpr NumberField base(int slot) { return {1 + 12 * slot, 12, 5, 1 + 12 * slot, 12, 5}; }
/// Slot 1 in the layout without title, whose column 1 is any character.
inline constexpr NumberField base_without_title{2, 11, 5, 2, 11, 5};
inline constexpr NumberField level_count{49, 2, 0, 49, 2, 0, true};
/// The mass excesses (1e-3 u) of slots 1 to 4, on the line after the base line.
inline constexpr NumberField excess(int slot) { return {1 + 12 * slot, 12, 6, 1 + 12 * slot, 12, 5}; }
/// The level energies of D (MeV), ten to a line; k from 0 to 9.
inline constexpr int levels_per_line = 10;
inline constexpr NumberField level(int k) { return {1 + 8 * k, 8, 5, 1 + 8 * k, 8, 0}; }
/// After the masses and levels: two lines of one blank each.
inline constexpr std::string_view end_line = " ";
/// A unit further than this from the 2012 value (MeV/u) is replaced by it.
inline constexpr double unit_tolerance = 0.2;

}  // namespace particle_file_layout

/// What a particle file holds.
struct ParticleFile {
  bool with_title = true;  ///< line 1 begins with 'C'
  /// Layout with title: line 2's columns 1-55 and its mass unit as written
  /// (see mass_unit_of); nothing in the layout without title, or when the file
  /// ends or fails before them.
  std::optional<std::string> title;
  std::optional<double> mev_per_u;
  std::array<double, 4> base{};    ///< u
  int level_count = 0;             ///< as the base line gives it
  std::array<double, 4> excess{};  ///< 1e-3 u
  std::vector<double> levels;      ///< MeV: level_count of them, at most 30
};

/// The error of a particle file that does not read: its line and why.
struct ParticleFileError {
  int line = 0;
  std::string reason;
  explicit operator bool() const { return line != 0; }
};

/// Reads a particle file in either layout. On an error the value holds the
/// fields read before the line that failed.
ParticleFile parse_particle_file(std::string_view bytes, ParticleFileError& error);

/// The lines of the file (without line ends) in the layout with title, as the
/// writer writes them: the title and unit (when the value has none, blanks and
/// the 2012 unit), the bases with the level count when it is not 0, the
/// excesses, the levels (one empty line for a negative count) and the two end
/// lines.
std::vector<std::string> particle_file_lines(const ParticleFile& file);

/// particle_file_lines, each with its line end.
std::string format_particle_file(const ParticleFile& file);

/// The base line as the layout without title has it, with the level count
/// always: what the reader shows of such a file.
std::string base_line_without_title(const ParticleFile& file);

/// The title of line 2 for a reaction title: a blank, its first 49
/// characters, " uses".
std::string title_for_file(std::string_view reaction_title);

/// The mass unit the masses are converted with: the one read, unless it lies
/// further than 0.2 MeV from the 2012 value, which then replaces it.
double mass_unit_of(double read);

/// Rest masses (u) of the four slots: base + 0.001 * excess.
std::array<double, 4> rest_masses_of(const ParticleFile& file);

}  // namespace tamsor
