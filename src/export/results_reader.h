// Reader of the results file "tamsout.txt": the four header records, then one
// block per level of D and projectile energy (head with masses, Q-value,
// incident energy and momentum and c.m. parameters, then one row per angle).
// Every field is taken from its fixed columns, so fields that touch, such as
// "7.14072-8.4024E-03", separate exactly as they were written. The records,
// their fields and columns are those the program writes them by: the tables of
// report/results_layout.h.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor::xport {

/// One numeric field as the program printed it.
struct Field {
  enum class Kind {
    number,      // fixed or exponent form, finite
    non_finite,  // NaN, Inf, Infinity, with or without a sign
    asterisks,   // the value did not fit its field
  };
  Kind kind = Kind::number;
  std::string printed;  // the field without its leading blanks ("" for asterisks)
  double value = 0.0;   // NaN for asterisks

  /// The text to hand on: the printed text, except that a three-digit exponent
  /// written without its letter ("1.000-120") gets the letter ("1.000E-120"), and
  /// asterisks give the empty text. No digit is added or dropped.
  std::string export_text() const;
};

/// Reads one field of a fixed-layout record (the w characters of its columns).
/// Returns nothing when the characters are no field the program writes.
std::optional<Field> read_field(std::string_view columns);

/// One row of a result table.
struct Row {
  int line = 0;  // line number in the file, from 1
  Field cm_angle_c;
  Field lab_angle_c;
  Field kin_energy_c;
  Field jacobian_c;
  Field lab_angle_d;
  Field kin_energy_d;
  std::optional<Field> jacobian_d;  // absent when D is at rest in the laboratory
};

/// One result block: one level of D and one projectile energy.
struct Block {
  int number = 0;      // 1, 2, ... in the order of the file
  int first_line = 0;  // the empty record that opens the block
  int last_line = 0;   // its last row, or its last column heading when it has none
  std::string title;   // the reaction title, without leading and trailing blanks
  Field mev_per_u;
  Field rest_energy[4];  // A, B, C, D in MeV (D including the level energy)
  Field mass_u[4];       // A, B, C, D in u
  Field q_value;
  std::optional<Field> level_energy;  // only when the excited-state record is there
  Field lab_energy;                   // incident laboratory kinetic energy
  Field lab_momentum;                 // incident laboratory momentum
  Field cm_energy, cm_beta, cm_gamma, invariant_s;
  Field a_cm_energy, b_cm_energy, ab_cm_momentum;
  Field c_cm_energy, cd_cm_momentum, c_cm_beta, c_cm_gamma, c_cm_beta_gamma;
  Field d_cm_energy, d_cm_beta, d_cm_gamma, d_cm_beta_gamma;
  std::vector<Row> rows;
};

/// A field that was printed as asterisks, named by block and row.
struct Warning {
  int line = 0;
  std::string message;  // "block 3, row 2: kinetic energy of C ..."
};

struct ResultsFile {
  std::vector<Block> blocks;
  std::vector<Warning> warnings;
};

struct ReadError {
  int line = 0;  // 0 when the error belongs to no line
  std::string message;
};

/// The longest line the reader takes, its LF aside: the longest record of the
/// results file and a CR. A longer line, or a file (a device) that never ends
/// its line, is refused at that line, with nothing after it read.
std::size_t max_line_length();

/// Reads a whole results file. On success fills `out` and returns true; on the
/// first record that is not what the program writes, fills `error` and returns
/// false. Lines may end in LF or CR LF; none is read beyond max_line_length().
bool read_results(std::istream& in, ResultsFile& out, ReadError& error);

/// The reactions of a results file: the distinct reaction titles, in the order
/// of their first blocks. Reaction n is entry n - 1.
std::vector<std::string> reactions(const ResultsFile& results);

/// The blocks of reaction n (from 1) with their own numbers, and the warnings
/// of their lines; nothing when there is no reaction n.
ResultsFile only_reaction(const ResultsFile& results, int n);

}  // namespace tamsor::xport
