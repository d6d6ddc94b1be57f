// Particle files (".par"): the masses of the four particles in slot order, the
// mass unit, the reaction title and the level table of D, so that a reaction can
// be run again without the mass table or with masses the table does not have.

#include "masses/particle_file.h"

#include <cmath>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "io/console.h"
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
  std::unique_ptr<std::istream> file = con.disk().open_for_reading(particle_file_on_disk(name));
  if (!file) {
    con.error(" ERROR when opening " + name);
    return false;
  }
  std::istream& in = *file;
  con.report_line(FreeRecord().text(" Opened ").text(name).view());

  // A file that ends early, a field that does not read and a read error all
  // end the reading here.
  auto damaged = [&] {
    file.reset();
    con.error(" ERROR when reading " + name);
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
