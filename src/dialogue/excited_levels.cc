// Excited levels of D: the typed level table and the choice of consecutive
// levels for which the kinematics are computed.

#include "dialogue/excited_levels.h"

#include "dialogue/numeric_input.h"
#include "io/console.h"

namespace tamsor {

void append_levels(Record& r, const std::vector<double>& table, std::size_t first) {
  for (std::size_t i = first; i < table.size() && i < first + 10; ++i) r.fixed(8, 5, table[i]);
}

int enter_levels(Console& con, Reaction& reaction, LevelEntry entry) {
  std::vector<double>& table = reaction.levels;
  table.clear();
  if (!con.ask_yes(" Enter y[es] for excited states of the residual nucleus ")) return 0;
  con.say(" Enter # of energy levels in residual nucleus ");
  int level_count = read_numeric_answer(con).first_integer;
  if (entry == LevelEntry::mass_input) {
    // One level typed as a count is the ground state alone: the one-entry table
    // holds 0, so that a particle file written after it does too.
    if (level_count == 1) table.push_back(0);
    if (level_count <= 1) return level_count;
  } else if (level_count < 1) {
    return 0;
  }
  if (level_count > max_levels) level_count = max_levels;
  table.reserve(static_cast<std::size_t>(level_count));
  Record r;
  if (entry == LevelEntry::mass_input) {
    r.text(" Enter ")
        .integer(2, level_count)
        .text(" level energy values (MeV): LINE-BY-LINE ")
        .text("\"<enter>\"")
        .text(" terminates input ");
  } else {
    r.text(" Enter").integer(3, level_count).text(" level energies in MeV ? one per line");
  }
  con.screen_line(r.view());
  for (int i = 1; i <= level_count; ++i) {
    const NumericAnswer level = read_numeric_answer(con);
    if (level.empty && entry == LevelEntry::mass_input) return i - 1;
    table.push_back(level.first_real);
  }
  return level_count;
}

void choose_levels(Console& con, const Reaction& reaction, Session& session) {
  const std::vector<double>& table = reaction.levels;
  const int level_count = static_cast<int>(table.size());
  {
    Record r;
    r.text(" Data file contains").integer(3, level_count).text(" levels");
    con.screen_line(r.view());
  }
  for (std::size_t i = 0; i < table.size(); i += 10) {
    Record r;
    append_levels(r, table, i);
    con.screen_line(r.view());
  }
  con.screen_line(" Enter nr. of levels, start nr. - default is first level ");
  con.screen_line("");
  con.screen_line("");

  const NumericAnswer choice = read_numeric_answer(con);
  int selected_count = choice.first_integer;
  int first_level = choice.second_integer;
  if (first_level < 1) first_level = 1;
  if (selected_count > level_count) selected_count = level_count;
  if (selected_count < 1) selected_count = 1;
  // A selection running past the end of the table is shortened to the levels
  // that are there; nothing beyond the table is copied.
  if (first_level > level_count) first_level = level_count;
  if (selected_count > level_count - first_level + 1)
    selected_count = level_count - first_level + 1;
  const auto first = table.begin() + (first_level - 1);
  session.levels.assign(first, first + selected_count);
}

}  // namespace tamsor
