// The reading of a particle file in the dialogue: the file's values from
// parse_particle_file, and what the reading says on the screen and in the log.

#include "dialogue/particle_file_input.h"

#include <istream>
#include <memory>

#include "io/console.h"
#include "masses/particle_file.h"
#include "text/text_record.h"

namespace tamsor {

void say_with_name(Console& con, std::string_view name, std::string_view text) {
  FreeRecord r;
  r.text(text).text(name);
  con.screen_line(r.view());
}

std::string particle_file_on_disk(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool masses_from_particle_file(Console& con, Reaction& reaction, const std::string& name) {
  say_with_name(con, name, " Tries to open ");
  std::unique_ptr<std::istream> in = con.disk().open_for_reading(particle_file_on_disk(name));
  if (!in) {
    con.error(" ERROR when opening " + name);
    return false;
  }
  con.report_line(FreeRecord().text(" Opened ").text(name).view());
  // The whole lines before a read error: a file that needs a line past it
  // does not read, as a file that ends early does.
  std::string bytes;
  read_text(*in, bytes);
  in.reset();

  ParticleFileError error;
  const ParticleFile file = parse_particle_file(bytes, error);
  // The layout with title sets the title and the unit as far as they were
  // read; the layout without title keeps those of the reaction before.
  if (file.title) reaction.title = *file.title;
  if (file.mev_per_u) reaction.mev_per_u = mass_unit_of(*file.mev_per_u);
  const int base_line = file.with_title ? 3 : 1;
  if (!error || error.line > base_line) {
    if (!file.with_title) con.screen_line(base_line_without_title(file));
    if (file.level_count > max_levels) {
      FreeRecord r;
      r.text(" Max. allowed number of levels=").integer(max_levels).text("!!!! check *.par file");
      con.screen_line(r.view());
    }
  }
  if (error) {
    con.error(" ERROR when reading " + name);
    return false;
  }

  reaction.mass_u = rest_masses_of(file);
  reaction.levels = file.levels;
  Record r;
  r.text(reaction.title).text("  ").fixed(11, 7, reaction.mev_per_u);
  con.screen_line(r.view());
  con.log_line(std::string_view(reaction.title).substr(2, 27));
  return true;
}

}  // namespace tamsor
