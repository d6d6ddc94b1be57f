// Excited levels of D: the typed level table and the choice of consecutive
// levels for which the kinematics are computed.

#include "masses/excited_levels.h"

#include "io/console.h"
#include "dialogue/numeric_input.h"
#include "state/state.h"

namespace tamsor {

void append_levels(Record& r, int first, int count) {
  for (int i = first; i <= count && i < first + 10; ++i) r.fixed(8, 5, new1.level_table(i));
}

void enter_levels(Console& con, int& level_count) {
  if (!con.ask_yes(" Enter y[es] for excited states of the residual nucleus ")) return;
  con.say(" Enter # of energy levels in residual nucleus ");
  level_count = read_numeric_answer(con).first_integer;
  // One level typed as a count is the ground state alone: the one-entry table
  // holds 0, so that a particle file written after it does too.
  if (level_count == 1) new1.level_table(1) = 0;
  if (level_count <= 1) return;
  if (level_count > param::max_levels) level_count = param::max_levels;
  Record r;
  r.text(" Enter ")
      .integer(2, level_count)
      .text(" level energy values (MeV): LINE-BY-LINE ")
      .text("\"<enter>\"")
      .text(" terminates input ");
  con.screen_line(r.view());
  for (int i = 1; i <= level_count; ++i) {
    const NumericAnswer level = read_numeric_answer(con);
    if (level.empty) {
      level_count = i - 1;
      return;
    }
    new1.level_table(i) = level.first_real;
  }
}

void choose_levels(Console& con, int& level_count, int& selected_count) {
  {
    Record r;
    r.text(" Data file contains").integer(3, level_count).text(" levels");
    con.screen_line(r.view());
  }
  for (int i = 1; i <= level_count; i += 10) {
    Record r;
    append_levels(r, i, level_count);
    con.screen_line(r.view());
  }
  con.screen_line(" Enter nr. of levels, start nr. - default is first level ");
  con.screen_line("");
  con.screen_line("");

  const NumericAnswer choice = read_numeric_answer(con);
  selected_count = choice.first_integer;
  int first_level = choice.second_integer;
  if (first_level < 1) first_level = 1;
  if (selected_count > level_count) selected_count = level_count;
  if (selected_count < 1) selected_count = 1;
  // A selection running past the end of the table is shortened to the levels
  // that are there; nothing beyond the table is copied.
  if (first_level > level_count) first_level = level_count;
  if (selected_count > level_count - first_level + 1) selected_count = level_count - first_level + 1;
  for (int i = 1; i <= selected_count; ++i)
    new1.level_energy(i) = new1.level_table(first_level - 1 + i);
}

}  // namespace tamsor
