#include "reaction_source.h"

#include "calc/masses.h"
#include "table/table_files.h"

namespace tamsor::python {

LoadResult load_reaction(std::string_view notation, const std::string& table_path, bool atomic) {
  LoadResult result;
  // A file that cannot be read is told apart from one that is no mass table.
  std::string bytes, why;
  if (!table::read_file(table_path, bytes, why)) {
    result.failure = LoadFailure::file;
    result.message = why;
    return result;
  }
  calc::TableFile table;
  calc::MassError error;
  if (!calc::read_mass_table(table_path, table, error)) {
    result.failure = LoadFailure::table;
    result.message = error.message;
    return result;
  }
  const calc::NotationResult read = calc::read_notation(notation, table.nuclides);
  if (!read.reaction) {
    result.failure = LoadFailure::notation;
    result.message = read.error;
    return result;
  }
  LoadedReaction loaded;
  loaded.notation = *read.reaction;
  if (!calc::masses_from_table(table, loaded.notation, atomic, loaded.reaction, error)) {
    // The table as a whole has read: what fails is a particle it cannot serve
    // (none of its lines, a meson, a mass the look-up does not take).
    result.failure = LoadFailure::not_in_table;
    result.message = error.message;
    return result;
  }
  loaded.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
  result.reaction = std::move(loaded);
  return result;
}

LoadResult load_reaction_from_particle_file(std::string_view notation, const std::string& path) {
  LoadResult result;
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    result.failure = LoadFailure::file;
    result.message = why;
    return result;
  }
  // No table is at hand for the suggestions of a misspelt name.
  const calc::NotationResult read = calc::read_notation(notation, calc::KnownNuclides{});
  if (!read.reaction) {
    result.failure = LoadFailure::notation;
    result.message = read.error;
    return result;
  }
  LoadedReaction loaded;
  loaded.notation = *read.reaction;
  calc::MassError error;
  if (!calc::masses_from_particle_file(path, loaded.notation, loaded.reaction, error)) {
    result.failure = LoadFailure::table;
    result.message = error.message;
    return result;
  }
  loaded.mass_source = path;
  result.reaction = std::move(loaded);
  return result;
}

}  // namespace tamsor::python
