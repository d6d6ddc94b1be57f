// The offer of a particle file after a mass input from the table: the masses
// just looked up, the unit, the title and the levels of D written to a ".par"
// file under the default name or one typed.

#include "dialogue/particle_file_offer.h"

#include <memory>
#include <ostream>
#include <string>

#include "dialogue/excited_levels.h"
#include "dialogue/numeric_input.h"
#include "io/console.h"
#include "masses/particle_file.h"
#include "text/text_record.h"

namespace tamsor {

namespace {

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

  std::unique_ptr<std::ostream> file = con.disk().open_for_writing(particle_file_on_disk(session.particle_file));
  if (!file) {
    con.error(" ERROR when opening " + session.particle_file);
    con.note_output_lost();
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

}  // namespace tamsor
