// The offer of a particle file after a mass input from the table: the masses
// just looked up, the unit, the title and the levels of D written to a ".par"
// file under the default name or one typed.

#include "dialogue/particle_file_offer.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/excited_levels.h"
#include "io/console.h"
#include "dialogue/particle_file_input.h"
#include "masses/particle_file.h"
#include "text/text_record.h"

namespace tamsor {

namespace {

// The file of the masses just looked up: the mass numbers as bases, the
// excesses, the unit and the title, and the levels with their count.
ParticleFile file_of(const Reaction& reaction, const MassExcesses& excess, int level_count) {
  ParticleFile file;
  file.title = title_for_file(reaction.title);
  file.mev_per_u = reaction.mev_per_u;
  for (std::size_t s = 0; s < 4; ++s) {
    file.base[s] = reaction.particles[s].a;
    file.excess[s] = excess[s];
  }
  file.level_count = level_count;
  file.levels = reaction.levels;
  return file;
}

// Lines first .. end - 1 of a file.
void write_lines(std::ostream& f, const std::vector<std::string>& lines, std::size_t first,
                 std::size_t end) {
  for (std::size_t i = first; i < end && i < lines.size(); ++i) write_line(f, lines[i]);
}

// Lines of the file ahead of the levels' question: the comment and the title.
constexpr std::size_t head_lines = 2;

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

  write_lines(f, particle_file_lines(file_of(reaction, excess, level_count)), 0, head_lines);
  if (level_count == 0) level_count = enter_levels(con, reaction, LevelEntry::particle_file);
  const std::vector<std::string> lines = particle_file_lines(file_of(reaction, excess, level_count));
  write_lines(f, lines, head_lines, lines.size());
  // A write or the close that failed (a full disk) is said there, " ERROR when
  // writing " and the name; the dialogue goes on as after a written file.
  con.close_particle_file();
}

}  // namespace tamsor
