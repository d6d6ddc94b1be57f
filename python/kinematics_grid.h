// The rows of tamsor-calc for a grid of projectile energies and angles, as
// columns: every level of C, every level of D, every energy with every angle,
// one row per solution (forward before backward) or the angle alone with a
// note, computed by compute_block and compute_rows piece by piece and written
// straight into columns made at their size. The numbers are the engine's, bit for bit;
// a value the JSON of tamsor-calc leaves null (no solution, a particle at rest,
// a value that is no finite number) is NaN or the engine's infinity here, with
// the note saying why, as the JSON's note does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "result_column.h"
#include "report/result_columns.h"

namespace tamsor::python {

/// What the caller asks beyond the reaction, as Python gives it: charge_c and
/// charge_d absent take the particle's Z (none for a neutral one).
struct GridAsk {
  std::vector<double> energies, angles, levels_d{0.0}, levels_c{0.0};
  calc::AngleKind angle_kind = calc::AngleKind::lab_c;
  std::optional<int> charge_c, charge_d;
  /// Several charge states of C or of D, a rigidity column each (then
  /// charge_c or charge_d is not given); empty for one state or none.
  std::vector<int> charge_states_c, charge_states_d;
  /// The beam's rigidity is asked for: at charge_a, absent fully stripped.
  bool charge_a_given = false;
  std::optional<int> charge_a;
  std::optional<double> flight_path;
  bool rutherford = false;
  /// Excitation energies (MeV) of the projectile and the target; 0: the ground state, no column.
  double level_a = 0, level_b = 0;
};

/// The request of `ask` for the reaction, or the message of the argument that
/// cannot be (a charge state the particle cannot have or listed twice, a flight path not above
/// 0, Rutherford cross sections outside elastic scattering). Energies and
/// angles are not looked at here: each bad one gives its own rows a note.
std::optional<calc::Request> request_of(const calc::ReactionData& data, const GridAsk& ask,
                                        std::string& error);

/// Why `energy` is no projectile energy (MeV), or empty.
std::string energy_fault(double energy);
/// Why `angle` (deg) is no angle of a row, or empty.
std::string angle_fault(double angle);

/// The rows as columns. `numbers[i]` holds the values of `number_ids[i]`:
/// the JSON's keys of a solution in its order, then what the request adds.
struct Grid {
  ResultColumn<double> energy, level_d, level_c, requested;
  ResultColumn<std::int64_t> point;  ///< flat index of (level C, level D, energy, angle)
  std::vector<result_columns::Id> number_ids;
  /// The JSON key of each of `number_ids`, a charge state's with its state.
  std::vector<std::string> number_keys;
  std::vector<ResultColumn<double>> numbers;
  /// Branches by name, branch_width UCS-4 characters a row as numpy's "<U8"
  /// holds them ("single", "forward", "backward"; "" without a solution).
  ResultColumn<char32_t> branch_c, branch_d;
  /// Notes as indices into `notes`, whose first one is the empty note.
  ResultColumn<std::uint32_t> note;
  std::vector<std::string> notes{""};
};

/// The characters of a branch's name in Grid::branch_c and branch_d.
inline constexpr std::size_t branch_width = 8;
/// The code of a row without a solution among the branches.
inline constexpr std::uint8_t no_branch = 3;

/// A thread of compute_grid takes at least this many points.
inline constexpr std::size_t min_points_per_thread = 16384;

/// The grid of the request (its energies, angles and levels), its blocks
/// shared out among up to `threads` threads in runs of whole blocks (the rows
/// the same as from one); runs without the Python interpreter. The rows are
/// counted first, then written by each thread into its place in the columns.
Grid compute_grid(const calc::ReactionData& data, const calc::Request& req, unsigned threads = 1);

}  // namespace tamsor::python
