// Particle files (".par"): the masses of the four particles in slot order, the
// mass unit, the reaction title and the level table of D, so that a reaction can
// be run again without the mass table or with masses the table does not have.

#include "masses/particle_file.h"

#include <cmath>

#include "engine/reaction.h"
#include "text/text_lines.h"
#include "text/text_record.h"

namespace tamsor {

namespace layout = particle_file_layout;

namespace {

// Cuts the field's columns out of the line through a local buffer, whose 32 characters exceed the
// widest number field of the layout (12). The implied decimals place the point for digits written
// without one: with 5 of them, 1200000 reads as 12.
bool read_number(std::string_view line, const layout::NumberField& f, double& value) {
  char buf[32];
  return read_real_field(column_field(line, f.read_from, f.read_width, buf), f.implied_decimals,
                         f.blanks_as_zeros, value);
}

bool read_count(std::string_view line, const layout::NumberField& f, int& value) {
  char buf[8];
  return read_integer_field(column_field(line, f.read_from, f.read_width, buf),
                            f.blanks_as_zeros, value);
}

// Both ends are inclusive, hence the -1: slot 2 of the base line starts at 13 and is 12 wide,
// which gives "columns 13-24".
std::string columns_of(const layout::NumberField& f) {
  return "columns " + std::to_string(f.read_from) + "-" +
         std::to_string(f.read_from + f.read_width - 1);
}

std::string quoted_field(std::string_view line, const layout::NumberField& f) {
  char buf[32];
  return "\"" + std::string(column_field(line, f.read_from, f.read_width, buf)) + "\"";
}

// A line of fields written one after the other from column 1.
Record& put(Record& r, const layout::NumberField& f, double v) {
  // Pads up to the field's first column. After the 55 characters of the title this adds the one
  // blank before the mass unit at column 57; fields that adjoin, such as the bases, get none. A
  // record already past the column is not cut back, so fields must be put in ascending column
  // order.
  if (r.len < f.write_from - 1) r.blanks(f.write_from - 1 - r.len);
  return r.fixed(f.write_width, f.write_decimals, v);
}

}  // namespace

ParticleFile parse_particle_file(std::string_view bytes, ParticleFileError& error) {
  error = {};
  ParticleFile file;
  const std::vector<std::string_view> lines = split_lines(bytes);
  std::size_t next = 0;
  int line_number = 0;
  std::string_view line;
  auto next_line = [&]() {
    ++line_number;
    if (next >= lines.size()) {
      error = {line_number, "the file ends before line " + std::to_string(line_number)};
      return false;
    }
    line = lines[next++];
    return true;
  };
  // Reports the current line and returns a copy of the value as filled so far, so that a caller
  // can leave with one return statement.
  auto fails = [&](const char* what, const layout::NumberField& f) {
    error = {line_number, std::string(what) + " in " + columns_of(f) + " (" + quoted_field(line, f) +
                              ") is not a number"};
    return file;
  };

  if (!next_line()) return file;
  // The first character alone chooses the layout; an empty first line counts as one without title.
  file.with_title = !line.empty() && line[0] == layout::title_mark;
  if (file.with_title) {
    if (!next_line()) return file;
    char title[layout::title_width];
    file.title = std::string(column_field(line, 1, layout::title_width, title));
    // Read into a local first, so that mev_per_u stays without a value when the field does not
    // read.
    double unit;
    if (!read_number(line, layout::mass_unit, unit)) return fails("the mass unit", layout::mass_unit);
    file.mev_per_u = unit;
    if (!next_line()) return file;
    for (int s = 0; s < 4; ++s)
      if (!read_number(line, layout::base(s), file.base[static_cast<std::size_t>(s)]))
        return fails("a mass number", layout::base(s));
  } else {
    // Slot 1 gives up column 1 here but still ends at column 12, so slots 2 to 4 lie in the same
    // columns in both layouts.
    if (!read_number(line, layout::base_without_title, file.base[0]))
      return fails("a mass number", layout::base_without_title);
    for (int s = 1; s < 4; ++s)
      if (!read_number(line, layout::base(s), file.base[static_cast<std::size_t>(s)]))
        return fails("a mass number", layout::base(s));
  }
  // In both layouts `line` is still the base line here. Blanks after a digit count as zeros, so a
  // 3 in column 49 followed by a blank in column 50 is a count of 30, not 3.
  if (!read_count(line, layout::level_count, file.level_count)) {
    error = {line_number, "the level count in " + columns_of(layout::level_count) + " (" +
                              quoted_field(line, layout::level_count) + ") is not an integer"};
    return file;
  }
  // The cap limits what is read, while level_count keeps the number of the file: a count of 45
  // reads 30 levels from three lines.
  const int count = file.level_count > max_levels ? max_levels : file.level_count;

  if (!next_line()) return file;
  for (int s = 0; s < 4; ++s)
    if (!read_number(line, layout::excess(s), file.excess[static_cast<std::size_t>(s)]))
      return fails("a mass excess", layout::excess(s));
  // Levels gather in a local vector and reach the value after the last one has read, so an error
  // among them leaves file.levels empty. A negative count gives no levels, and the loop below then
  // reads no line.
  std::vector<double> levels(static_cast<std::size_t>(count > 0 ? count : 0));
  // A count of 12 takes two lines: ten levels from the first, and from the second two, where i + k
  // < count stops the inner loop.
  for (int i = 0; i < count; i += layout::levels_per_line) {
    if (!next_line()) return file;
    for (int k = 0; k < layout::levels_per_line && i + k < count; ++k)
      if (!read_number(line, layout::level(k), levels[static_cast<std::size_t>(i + k)]))
        return fails("a level energy", layout::level(k));
  }
  file.levels = std::move(levels);
  return file;
}

// Writes the layout with title whatever with_title says, so a value read from a file without title
// changes layout when written.
std::vector<std::string> particle_file_lines(const ParticleFile& file) {
  std::vector<std::string> lines;
  Record comment;
  comment.text(std::string_view(&layout::title_mark, 1)).blanks(layout::comment_blanks);
  lines.emplace_back(comment.view());
  std::string title = file.title.value_or("");
  // Pads or cuts to exactly 55 characters, which keeps the mass unit in its columns.
  title.resize(layout::title_width, ' ');
  Record heading;
  heading.text(title);
  put(heading, layout::mass_unit, file.mev_per_u.value_or(standard_mev_per_u));
  lines.emplace_back(heading.view());
  Record bases;
  for (int s = 0; s < 4; ++s) put(bases, layout::base(s), file.base[static_cast<std::size_t>(s)]);
  if (file.level_count != 0) {
    bases.blanks(layout::level_count.write_from - 1 - bases.len);
    bases.integer(layout::level_count.write_width, file.level_count);
  }
  lines.emplace_back(bases.view());
  Record excesses;
  for (int s = 0; s < 4; ++s)
    put(excesses, layout::excess(s), file.excess[static_cast<std::size_t>(s)]);
  lines.emplace_back(excesses.view());
  if (file.level_count < 0) lines.emplace_back();
  // The number of level lines follows levels.size(), but the reader goes by the count on the base
  // line. Whoever fills the value has to keep the two in step.
  for (std::size_t i = 0; i < file.levels.size(); i += layout::levels_per_line) {
    Record r;
    for (std::size_t k = 0; k < layout::levels_per_line && i + k < file.levels.size(); ++k)
      put(r, layout::level(static_cast<int>(k)), file.levels[i + k]);
    lines.emplace_back(r.view());
  }
  lines.emplace_back(layout::end_line);
  lines.emplace_back(layout::end_line);
  return lines;
}

std::string format_particle_file(const ParticleFile& file) {
  std::string bytes;
  for (const std::string& line : particle_file_lines(file)) bytes += line + "\n";
  return bytes;
}

std::string base_line_without_title(const ParticleFile& file) {
  Record r;
  // One blank stands for the free column 1; slot 1 then fills columns 2-12, and the level count
  // lands in columns 49-50 without padding.
  r.blanks(layout::base_without_title.write_from - 1);
  put(r, layout::base_without_title, file.base[0]);
  for (int s = 1; s < 4; ++s) put(r, layout::base(s), file.base[static_cast<std::size_t>(s)]);
  r.integer(layout::level_count.write_width, file.level_count);
  return std::string(r.view());
}

std::string title_for_file(std::string_view reaction_title) {
  std::string title = " " + std::string(reaction_title.substr(0, layout::title_written));
  // Short titles are padded so that " uses" falls in columns 51-55; 1 + 49 + 5 characters fill the
  // 55 columns of the title exactly.
  title.resize(1 + layout::title_written, ' ');
  return title + " uses";
}

double mass_unit_of(double read) {
  // A unit off by 0.1 is kept as read; a unit of 0 gives way to the 2012 value.
  return std::fabs(read - standard_mev_per_u) > layout::unit_tolerance ? standard_mev_per_u : read;
}

std::array<double, 4> rest_masses_of(const ParticleFile& file) {
  std::array<double, 4> m{};
  // The excess is in thousandths of u: base 4 with excess 2.6 gives 4.0026 u.
  for (std::size_t s = 0; s < 4; ++s) m[s] = file.base[s] + 0.001 * file.excess[s];
  return m;
}

}  // namespace tamsor
