// A tamsor-calc command line as a value: the physics asked for, where the
// masses come from, the measured points and where the results go. Parsing
// makes it; validate.h decides whether it can run; nothing here computes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculation.h"
#include "calc/target_options.h"

namespace tamsor::calc {

/// One item of a list option, as typed: a single value or a range. An angle
/// range is FROM:TO:STEP, an energy range FIRST:STEP:COUNT; both stand for
/// count values first + k step, k = 0 .. count-1, rounded to the decimals
/// typed (`decimals`, the most among the numbers of the item; -1 when a
/// number was typed in exponent form, and then nothing is rounded).
struct ValueItem {
  double first = 0;
  double step = 0;
  double count = 1;  ///< a double: a range may ask for more values than any integer holds
  int decimals = -1;
  std::string text;  ///< the item as typed, for messages
};

/// The items of one list option and the option's name.
struct ValueList {
  std::string option;
  std::vector<ValueItem> items;
  /// How many values the items stand for (a double, for counts beyond any integer).
  double count() const;
  /// The value of item `item` at index k.
  static double value_at(const ValueItem& item, double k);
  /// Every value, in order (call after the count has been checked).
  std::vector<double> values() const;
};

/// The outputs asked for: at most one of them goes to the standard output.
struct OutputRequest {
  std::string csv_path;  ///< empty: no CSV; "-": the standard output
  bool json = false;     ///< JSON to the standard output
  bool csv_to_file() const { return !csv_path.empty() && csv_path != "-"; }
};

/// Where the masses come from.
struct MassSource {
  std::string table_file;     ///< --table; empty: the shipped table
  bool ame2020 = false;
  std::string particle_file;  ///< --particle-file; empty: a table
  bool atomic = false;
};

/// The channel scan (--scan): the entrance pair and which outgoing particles
/// to try; the energies, levels of D and lab angles are the request's own.
struct ScanRequest {
  std::string entrance;                ///< "208Pb(a,*)"; empty: no scan
  std::vector<std::string> ejectiles;  ///< --ejectiles as typed, split at commas; empty: the default list
  bool all_ejectiles = false;          ///< every nuclide of the table lighter than the compound nucleus
  std::string sort;                    ///< "q" or "energy"; empty: q
};

/// The whole command line as read, before any rule is checked.
struct CalcRequest {
  std::string reaction_text;
  ValueList energies{"--energy", {}};
  bool energy_per_u = false;
  ValueList levels_d{"--level", {}}, levels_c{"--level-c", {}};
  AngleKind angle_kind = AngleKind::lab_c;
  ValueList angles{"--lab", {}};
  std::optional<int> charge_c, charge_d;  ///< as given; the request's are set by validation
  std::optional<double> flight_path;
  bool rutherford = false;
  bool missing_mass = false;
  ValueList measured_angles{"--angle", {}}, measured_kinetic{"--kinetic", {}};
  MassSource masses;
  OutputRequest outputs;
  ScanRequest scan;
  /// The excited entrance pair and the charge states beyond one: --level-a
  /// and --level-b (one energy each), every state of a --charge-c or
  /// --charge-d list of more than one (charge_c, charge_d then absent), and
  /// --charge-a (given without a value: the beam fully stripped).
  ValueList level_a{"--level-a", {}}, level_b{"--level-b", {}};
  std::vector<int> charge_states_c, charge_states_d;
  bool charge_a_given = false;
  std::optional<int> charge_a;
  // The questions asked backwards, read by calc/inverse_request.h.
  ValueList ecm{"--ecm", {}}, compound_ex{"--compound-ex", {}};
  bool beam_from_c = false;
  std::string cm_convention, compound;
  ValueList beam_angles{"--angle", {}}, beam_kinetic{"--kinetic", {}};
  /// The target, its layers and tables, the resolution budget (target_options.h).
  TargetRequest target;
  /// The physics request, filled by validation from the values above.
  Request physics;
};

/// What reading the command line gave: a request to run, a text to print
/// (--help, --version), or a refusal with its message.
struct ParsedCommandLine {
  enum class Kind { run, print, refused } kind = Kind::refused;
  CalcRequest request;
  std::string text;  ///< the help or version text, or the message of the refusal
};

/// Reads the arguments of tamsor-calc into a request. Only the form of each
/// argument is checked here (a number is a number, a range has three parts,
/// an option takes no other option's name as its value).
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

/// The value list of one option from its items ("0,10,20", "0:60:10"); false
/// with a message naming the item that does not read.
enum class RangeForm { from_to_step, first_step_count };
bool read_value_list(const std::vector<std::string>& items, RangeForm form, ValueList& out,
                     std::string& error);

}  // namespace tamsor::calc
