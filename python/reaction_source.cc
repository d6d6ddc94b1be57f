#include "reaction_source.h"

#include "calc/masses.h"
#include "table/table_files.h"

namespace tamsor::python {

namespace {

// The particle table, or the failure of reading it.
bool particles_of(const std::string& path, ParticleTable& particles, LoadResult& result) {
  if (path.empty()) return true;
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    result.failure = LoadFailure::file;
    result.message = why;
    return false;
  }
  calc::MassError error;
  if (!calc::read_particle_table(path, particles, error)) {
    result.failure = LoadFailure::table;
    result.message = error.message;
    return false;
  }
  return true;
}

}  // namespace

LoadResult load_reaction(std::string_view notation, const std::string& table_path, bool atomic,
                         const std::string& particles_path) {
  LoadResult result;
  ParticleTable particles;
  if (!particles_of(particles_path, particles, result)) return result;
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
  const calc::NotationResult read =
      calc::read_notation(notation, table.nuclides, particles_path.empty() ? nullptr : &particles);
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
    result.failure = error.message.starts_with(calc::atomic_masses_unbalanced) ? LoadFailure::notation
                                                                                : LoadFailure::not_in_table;
    result.message = error.message;
    return result;
  }
  loaded.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
  result.reaction = std::move(loaded);
  return result;
}

LoadResult load_reaction_from_particle_file(std::string_view notation, const std::string& path,
                                            const std::string& particles_path) {
  LoadResult result;
  ParticleTable particles;
  if (!particles_of(particles_path, particles, result)) return result;
  std::string bytes, why;
  if (!table::read_file(path, bytes, why)) {
    result.failure = LoadFailure::file;
    result.message = why;
    return result;
  }
  // No table is at hand for the suggestions of a misspelt name.
  const calc::NotationResult read =
      calc::read_notation(notation, calc::KnownNuclides{}, particles_path.empty() ? nullptr : &particles);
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
