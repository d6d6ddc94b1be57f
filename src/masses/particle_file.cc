// Particle files (".par"): the masses of the four particles in slot order, the
// mass unit, the reaction title and the level table of D, so that a reaction can
// be run again without the mass table or with masses the table does not have.

#include "masses/particle_file.h"

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/numeric_input.h"
#include "dialogue/text_record.h"
#include "io/console.h"
#include "masses/excited_levels.h"

namespace tamsor {

namespace {

void say_with_name(Console& con, const Session& session, std::string_view text) {
  FreeRecord r;
  r.text(text).text(session.particle_file);
  con.screen_line(r.view());
}

// Lines 3 and 4: the mass bases (with the level count when there are levels)
// and the mass excesses in 1e-3 u.
void write_masses(std::ostream& f, const Reaction& reaction, const MassExcesses& excess,
                  int level_count) {
  Record bases;
  for (const Nuclide& n : reaction.particles) bases.fixed(12, 5, n.a);
  if (level_count != 0) bases.integer(2, level_count);
  write_line(f, bases.view());
  Record excesses;
  for (double e : excess) excesses.fixed(12, 6, e);
  write_line(f, excesses.view());
}

}  // namespace

void offer_particle_file(Console& con, Reaction& reaction, Session& session,
                         const MassExcesses& excess, int level_count) {
  if (!con.ask_yes(" Enter y[es] if you want to generate an individual mass file ")) return;
  con.say(" Enter filename, a19, for mass file, \".par\" is added,");
  {
    FreeRecord r;
    r.text(" or use ").text(session.particle_file).text(" by default ");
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
    name_particle_file(session, std::string(name) + ".par");
  }

  std::unique_ptr<std::ostream> file = con.disk().open_for_writing(particle_file_on_disk(session));
  if (!file) {
    con.error(" ERROR when opening " + session.particle_file);
    return;
  }
  // Held by the console while it is written, so that an end of the input at
  // the level questions closes it with the lines it holds.
  std::ostream& f = con.hold_particle_file(std::move(file), session.particle_file);

  Record line1;
  line1.text("C").blanks(41);
  write_line(f, line1.view());
  Record line2;
  line2.text(" ").text(std::string_view(reaction.title).substr(0, 49)).text(" uses ");
  line2.fixed(12, 7, reaction.mev_per_u);
  write_line(f, line2.view());

  if (level_count == 0) {
    if (con.ask_yes(" Enter y[es] for excited states of the residual nucleus ")) {
      con.say(" Enter # of energy levels in residual nucleus ");
      const int typed_count = read_numeric_answer(con).first_integer;
      if (typed_count >= 1) {
        level_count = typed_count > max_levels ? max_levels : typed_count;
        Record r;
        r.text(" Enter").integer(3, level_count).text(" level energies in MeV ? one per line");
        con.screen_line(r.view());
        reaction.levels.clear();
        for (int i = 1; i <= level_count; ++i)
          reaction.levels.push_back(read_numeric_answer(con).first_real);
      }
    }
  }
  write_masses(f, reaction, excess, level_count);
  if (level_count < 0) write_line(f, "");
  for (std::size_t i = 0; i < reaction.levels.size(); i += 10) {
    Record r;
    append_levels(r, reaction.levels, i);
    write_line(f, r.view());
  }
  write_line(f, " ");
  write_line(f, " ");
  // A write or the close that failed (a full disk) is said there, " ERROR when
  // writing " and the name; the dialogue goes on as after a written file.
  con.close_particle_file();
}

bool masses_from_particle_file(Console& con, Reaction& reaction, const Session& session) {
  say_with_name(con, session, " Tries to open ");
  std::unique_ptr<std::istream> file = con.disk().open_for_reading(particle_file_on_disk(session));
  if (!file) {
    con.error(" ERROR when opening " + session.particle_file);
    return false;
  }
  std::istream& in = *file;
  con.report_line(FreeRecord().text(" Opened ").text(session.particle_file).view());

  // A file that ends early, a field that does not read and a read error all
  // end the reading here.
  auto damaged = [&] {
    file.reset();
    con.error(" ERROR when reading " + session.particle_file);
    return false;
  };
  int level_count = 0;
  auto bound_levels = [&] {
    if (level_count > max_levels) {
      level_count = max_levels;
      FreeRecord r;
      r.text(" Max. allowed number of levels=").integer(30).text("!!!! check *.par file");
      con.screen_line(r.view());
    }
  };

  std::string line;
  char buf[16];
  double base[4] = {0, 0, 0, 0};
  double excess[4] = {0, 0, 0, 0};
  if (read_line(in, line) != LineRead::line) return damaged();
  if (!line.empty() && line[0] == 'C') {
    // Layout with title: title and mass unit, then the bases and the level count.
    if (read_line(in, line) != LineRead::line) return damaged();
    char title[title_length];
    reaction.title.assign(column_field(line, 1, title_length, title));
    double unit;
    if (!read_real_field(column_field(line, 58, 11, buf), 7, false, unit)) return damaged();
    reaction.mev_per_u = unit;
    if (std::fabs(reaction.mev_per_u - standard_mev_per_u) > 0.2)
      reaction.mev_per_u = standard_mev_per_u;
    if (read_line(in, line) != LineRead::line) return damaged();
    for (int s = 0; s < 4; ++s)
      if (!read_real_field(column_field(line, 12 * s + 1, 12, buf), 5, false, base[s]))
        return damaged();
    if (!read_integer_field(column_field(line, 49, 2, buf), true, level_count)) return damaged();
    bound_levels();
  } else {
    // Layout without title: the first line is the base line, echoed as read.
    if (!read_real_field(column_field(line, 2, 11, buf), 5, false, base[0])) return damaged();
    for (int s = 1; s < 4; ++s)
      if (!read_real_field(column_field(line, 12 * s + 1, 12, buf), 5, false, base[s]))
        return damaged();
    if (!read_integer_field(column_field(line, 49, 2, buf), true, level_count)) return damaged();
    Record echo;
    echo.text(" ").fixed(11, 5, base[0]);
    for (int s = 1; s < 4; ++s) echo.fixed(12, 5, base[s]);
    echo.integer(2, level_count);
    con.screen_line(echo.view());
    bound_levels();
  }

  if (read_line(in, line) != LineRead::line) return damaged();
  for (int s = 0; s < 4; ++s)
    if (!read_real_field(column_field(line, 12 * s + 1, 12, buf), 5, false, excess[s]))
      return damaged();
  std::vector<double> levels(static_cast<std::size_t>(level_count > 0 ? level_count : 0));
  for (int i = 0; i < level_count; i += 10) {
    if (read_line(in, line) != LineRead::line) return damaged();
    for (int k = 0; k < 10 && i + k < level_count; ++k)
      if (!read_real_field(column_field(line, 8 * k + 1, 8, buf), 0, false,
                           levels[static_cast<std::size_t>(i + k)]))
        return damaged();
  }
  file.reset();

  for (std::size_t s = 0; s < 4; ++s) reaction.mass_u[s] = base[s] + 0.001 * excess[s];
  reaction.levels = levels;
  Record r;
  r.text(reaction.title).text("  ").fixed(11, 7, reaction.mev_per_u);
  con.screen_line(r.view());
  con.log_line(std::string_view(reaction.title).substr(2, 27));
  return true;
}

}  // namespace tamsor
