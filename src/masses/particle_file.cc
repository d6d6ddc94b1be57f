// Particle files (".par"): the masses of the four particles in slot order, the
// mass unit, the reaction title and the level table of D, so that a reaction can
// be run again without the mass table or with masses the table does not have.

#include "masses/particle_file.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "io/console.h"
#include "dialogue/numeric_input.h"
#include "dialogue/text_record.h"
#include "masses/excited_levels.h"
#include "state/state.h"

namespace tamsor {

namespace {

// The file name: the 23 characters without their trailing blanks.
std::string file_name() {
  std::string_view n = comtit.particle_file.view();
  std::size_t end = n.find_last_not_of(' ');
  return std::string(n.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void say_with_name(Console& con, std::string_view text) {
  FreeRecord r;
  r.text(text).text(comtit.particle_file.view());
  con.screen_line(r.view());
}

// Lines 3 and 4: the mass bases (with the level count when there are levels)
// and the mass excesses in 1e-3 u.
void write_masses(std::ostream& f, int level_count) {
  Record bases;
  for (int s = 1; s <= 4; ++s) bases.fixed(12, 5, new_.mass_base(s));
  if (level_count != 0) bases.integer(2, level_count);
  write_line(f, bases.view());
  Record excess;
  for (int s = 1; s <= 4; ++s) excess.fixed(12, 6, part.mass_excess(s));
  write_line(f, excess.view());
}

}  // namespace

void offer_particle_file(Console& con, int& level_count) {
  if (!con.ask_yes(" Enter y[es] if you want to generate an individual mass file ")) return;
  con.say(" Enter filename, a19, for mass file, \".par\" is added,");
  {
    FreeRecord r;
    r.text(" or use ").text(comtit.particle_file.view()).text(" by default ");
    con.screen_line(r.view());
  }
  const std::string answer = con.keyboard_line();
  char typed[19];
  column_field(answer, 1, 19, typed);
  if (typed[1] != ' ') {
    // The typed name without its trailing blanks, then ".par": a name that the
    // I option and the own-mass-file question can open again.
    std::string_view name(typed, 19);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    comtit.particle_file.blank();
    comtit.particle_file.put(1, name);
    comtit.particle_file.put(static_cast<int>(name.size()) + 1, ".par");
  }

  std::unique_ptr<std::ostream> file = con.disk().open_for_writing(file_name());
  if (!file) {
    say_with_name(con, " ERROR when opening ");
    return;
  }
  // Held by the console while it is written, so that an end of the input at
  // the level questions closes it with the lines it holds.
  std::ostream& f = con.hold_particle_file(std::move(file));

  Record line1;
  line1.text("C").blanks(41);
  write_line(f, line1.view());
  Record line2;
  line2.text(" ").text(comtit.title.sub(1, 49)).text(" uses ").fixed(12, 7, new1.mev_per_u);
  write_line(f, line2.view());

  if (level_count == 0) {
    if (con.ask_yes(" Enter y[es] for excited states of the residual nucleus ")) {
      con.say(" Enter # of energy levels in residual nucleus ");
      const int typed = read_numeric_answer(con).first_integer;
      if (typed >= 1) {
        level_count = typed > param::max_levels ? param::max_levels : typed;
        Record r;
        r.text(" Enter").integer(3, level_count).text(" level energies in MeV ? one per line");
        con.screen_line(r.view());
        for (int i = 1; i <= level_count; ++i) {
          new1.level_table(i) = read_numeric_answer(con).first_real;
        }
      }
    }
  }
  write_masses(f, level_count);
  if (level_count < 0) write_line(f, "");
  for (int i = 1; i <= level_count; i += 10) {
    Record r;
    append_levels(r, i, level_count);
    write_line(f, r.view());
  }
  write_line(f, " ");
  write_line(f, " ");
  // A write or the close that failed (a full disk) leaves a file that does not
  // hold the reaction: say so once, and go on as after a written file.
  if (!con.close_particle_file()) say_with_name(con, " ERROR when writing ");
}

void masses_from_particle_file(Console& con, int& level_count, int& retry) {
  say_with_name(con, " Tries to open ");
  std::unique_ptr<std::istream> file = con.disk().open_for_reading(file_name());
  if (!file) {
    retry = 1;
    say_with_name(con, " ERROR when opening ");
    return;
  }
  std::istream& in = *file;
  con.report_line(FreeRecord().text(" Opened ").text(comtit.particle_file.view()).view());

  auto damaged = [&] {
    file.reset();
    say_with_name(con, " ERROR when reading ");
    retry = 1;
  };
  auto bound_levels = [&] {
    if (level_count > param::max_levels) {
      level_count = param::max_levels;
      FreeRecord r;
      r.text(" Max. allowed number of levels=").integer(30).text("!!!! check *.par file");
      con.screen_line(r.view());
    }
  };

  std::string line;
  char buf[16];
  double excess[5] = {0, 0, 0, 0, 0};
  if (!read_line(in, line)) return damaged();
  if (!line.empty() && line[0] == 'C') {
    // Layout with title: title and mass unit, then the bases and the level count.
    if (!read_line(in, line)) return damaged();
    column_field(line, 1, param::title_length, comtit.title.v);
    double unit;
    if (!read_real_field(column_field(line, 58, 11, buf), 7, false, unit)) return damaged();
    new1.mev_per_u = unit;
    if (std::fabs(new1.mev_per_u - param::standard_mev_per_u) > 0.2)
      new1.mev_per_u = param::standard_mev_per_u;
    if (!read_line(in, line)) return damaged();
    for (int s = 1; s <= 4; ++s)
      if (!read_real_field(column_field(line, 12 * s - 11, 12, buf), 5, false, new_.mass_base(s)))
        return damaged();
    if (!read_integer_field(column_field(line, 49, 2, buf), true, level_count)) return damaged();
    bound_levels();
  } else {
    // Layout without title: the first line is the base line, echoed as read.
    if (!read_real_field(column_field(line, 2, 11, buf), 5, false, new_.mass_base(1)))
      return damaged();
    for (int s = 2; s <= 4; ++s)
      if (!read_real_field(column_field(line, 12 * s - 11, 12, buf), 5, false, new_.mass_base(s)))
        return damaged();
    if (!read_integer_field(column_field(line, 49, 2, buf), true, level_count)) return damaged();
    Record echo;
    echo.text(" ").fixed(11, 5, new_.mass_base(1));
    for (int s = 2; s <= 4; ++s) echo.fixed(12, 5, new_.mass_base(s));
    echo.integer(2, level_count);
    con.screen_line(echo.view());
    bound_levels();
  }

  if (!read_line(in, line)) return damaged();
  for (int s = 1; s <= 4; ++s)
    if (!read_real_field(column_field(line, 12 * s - 11, 12, buf), 5, false, excess[s]))
      return damaged();
  for (int i = 1; i <= level_count; i += 10) {
    if (!read_line(in, line)) return damaged();
    for (int k = 0; k < 10 && i + k <= level_count; ++k)
      if (!read_real_field(column_field(line, 8 * k + 1, 8, buf), 0, false,
                           new1.level_table(i + k)))
        return damaged();
  }
  file.reset();

  for (int s = 1; s <= 4; ++s) blank.mass_u(s) = new_.mass_base(s) + 0.001 * excess[s];
  Record r;
  r.text(comtit.title.view()).text("  ").fixed(11, 7, new1.mev_per_u);
  con.screen_line(r.view());
  con.log_line(comtit.title.sub(3, 29));
}

}  // namespace tamsor
