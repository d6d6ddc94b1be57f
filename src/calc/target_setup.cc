/*
 * Builds the physical set-up from a typed request: it reads each stopping table, fits it to its
 * particle, converts thicknesses to areal densities and checks that the chosen straggling can be
 * computed. `set_up_target` takes the beam first, because its table may supply the density and
 * electron content of the target, then C with its layers and D with its layers. The tables are
 * owned by the TargetSetup being filled. The first refusal ends the work and leaves that set-up
 * partly filled.
 */
#include "calc/target_setup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "calc/command_line.h"
#include "calc/output_format.h"
#include "stopping/read_stopping_table.h"

namespace tamsor::calc {

namespace {

using namespace tamsor::stopping;

Refusal usage(std::string message) { return {exit_usage, std::move(message)}; }

// Only the unit's type changes here; the number is passed on as typed and `areal_density_mg_cm2`
// does the arithmetic. The return after the switch serves a value outside the enumeration.
Thickness thickness_of(const ThicknessTyped& t) {
  switch (t.unit) {
    case ThicknessUnitTyped::mg_cm2: return {t.value, ThicknessUnit::mg_cm2};
    case ThicknessUnitTyped::ug_cm2: return {t.value, ThicknessUnit::ug_cm2};
    case ThicknessUnitTyped::um: return {t.value, ThicknessUnit::um};
    case ThicknessUnitTyped::mm: return {t.value, ThicknessUnit::mm};
  }
  return {};
}

// The options of the reader from what the command line gives; the ion, when
// the file does not say it, is the particle the table is for.
std::optional<Refusal> table_options(const TableArgument& argument, const std::string& material, const Particle& particle,
                                     double particle_mass_u, std::optional<TableFormat> format, TableOptions& o) {
  o.material = material;
  // An option not given leaves its field unset, so that a missing unit is distinct from one named
  // wrongly. A name that is not recognised is refused here, before the table is parsed.
  if (!argument.units.empty()) {
    o.stopping_unit = stopping_unit_named(argument.units);
    if (!o.stopping_unit)
      return usage(argument.option + ": units=" + argument.units +
                   " is no stopping unit (MeV/(mg/cm2), keV/(ug/cm2), MeV/mm, keV/um, MeV/um, MeV/cm, eV/Angstrom, "
                   "eV/(1E15 atoms/cm2))");
  }
  if (!argument.energy_unit.empty()) {
    o.energy_unit = energy_unit_named(argument.energy_unit);
    if (!o.energy_unit)
      return usage(argument.option + ": energy=" + argument.energy_unit + " is no energy unit (eV, keV, MeV, GeV, MeV/u)");
  }
  o.density_g_cm3 = argument.density_g_cm3;
  // The cast relies on `read_table_argument` having limited the number to whole values from 0 to
  // 3.
  if (argument.lise_method) o.lise_method = static_cast<LiseMethod>(*argument.lise_method);
  if (!argument.ion.empty()) {
    const std::optional<Particle> ion = particle_named(argument.ion);
    // A stopping table needs a charged nucleus, so a neutron, with Z = 0, is refused like an
    // unknown name.
    if (!ion || ion->nuclide.z < 1 || ion->nuclide.a < 1)
      return usage(argument.option + ": ion=" + argument.ion + " is no nuclide (1H, 4He, 68Ni)");
    // The reaction's exact mass is used when the ion is the particle itself; for another nuclide
    // the mass number stands in for it. With `ion=4He` for a 3He particle the table gets Z = 2 and
    // mass 4, and `ready_for` accepts it because the Z agrees.
    const bool same = ion->nuclide.z == particle.nuclide.z && ion->nuclide.a == particle.nuclide.a;
    o.ion = TableIon{ion->nuclide.z, same ? particle_mass_u : static_cast<double>(ion->nuclide.a)};
  } else if (format && *format != TableFormat::srim) {
    // Without `ion=` the particle is assumed only for a recognised format other than SRIM's;
    // otherwise the ion stays unset for the parser to deal with.
    o.ion = TableIon{particle.nuclide.z, particle_mass_u};
  }
  return std::nullopt;
}

std::optional<Refusal> read_table(const TableArgument& argument, const std::string& material, const Particle& particle,
                                  double particle_mass_u, TargetSetup& setup, const StoppingTable*& table) {
  std::error_code folder;
  // Tested before opening, since some systems open a folder as a stream and fail only on reading.
  // The error_code form does not throw, and a path that does not exist goes on to the open below,
  // which reports it.
  if (std::filesystem::is_directory(argument.path, folder))
    return Refusal{exit_usage, argument.option + ": " + argument.path + ": is a folder, not a table"};
  // Cleared so that `cannot` does not report the reason of some earlier failure.
  errno = 0;
  // Binary mode keeps the bytes as they are in the file, without translated line ends, for both
  // format detection and parsing.
  std::ifstream in(argument.path, std::ios::binary);
  // The reason the system gives, where it gives one ("No such file or directory").
  const auto cannot = [&] {
    return Refusal{exit_usage, argument.option + ": " + argument.path + ": cannot be read" +
                                   (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string())};
  };
  if (!in) return cannot();
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return cannot();
  const std::string text = bytes.str();
  TableOptions options;
  // The format is found before the options are complete because the default ion depends on it.
  if (auto bad = table_options(argument, material, particle, particle_mass_u, format_of(text), options)) return bad;
  TableResult got = parse_stopping_table(text, argument.path, options);
  if (auto* e = std::get_if<TableError>(&got)) return usage(argument.option + ": " + e->message());
  // Each table sits behind its own unique_ptr, so its address stays the same when the vector
  // grows. The pointer handed back is valid as long as the set-up keeps the table.
  setup.tables.push_back(std::make_unique<StoppingTable>(std::move(std::get<StoppingTable>(got))));
  table = setup.tables.back().get();
  return std::nullopt;
}

// The table made ready for the particle: refused for a table of another Z.
std::optional<Refusal> ready_for(const TableArgument& argument, const StoppingTable& table, const Particle& particle,
                                 double mass_u, Beyond beyond, TargetSetup& setup, StoppingFor& out) {
  if (table.ion_z != particle.nuclide.z)
    return usage(argument.option + ": " + argument.path + " is a table for Z = " + std::to_string(table.ion_z) + ", not for " +
                 particle.name + " (Z = " + std::to_string(particle.nuclide.z) + ")");
  // From here on the Z agrees but the mass may differ, as with a 1H table for 2H. Any note about
  // scaling is kept in the set-up, under the option's name.
  LossResult<StoppingFor> s = stopping_for(table, Ion{particle.nuclide.z, mass_u}, beyond);
  if (auto* e = std::get_if<LossError>(&s)) return usage(argument.option + ": " + argument.path + ": " + e->message);
  out = std::move(std::get<StoppingFor>(s));
  if (!out.scaling_note.empty()) setup.notes.push_back(argument.option + ": " + out.scaling_note);
  return std::nullopt;
}

// Expects the model already resolved by `straggling_model`, and refuses one whose data are
// lacking. The first row speaks for the whole column, and a table without rows counts as having
// none. For Bohr, 0 electrons means that the composition is unknown.
std::optional<Refusal> straggling_possible(const std::string& option, const StoppingTable& table,
                                           StragglingModel model, double electrons) {
  if (model == StragglingModel::srim_table &&
      (table.rows.empty() || !table.rows.front().longitudinal_straggling))
    return usage(option + ": " + table.path + " has no straggling column: use --straggling bohr or auto");
  if (model == StragglingModel::bohr && !(electrons > 0))
    return usage(option + ": " + table.path +
                 " gives no composition for Bohr's straggling (the electrons per mg of the material)");
  return std::nullopt;
}

// Turns an unknown composition into 0 and not into a refusal, as it matters only where Bohr's
// straggling is used; `straggling_possible` decides that.
double electrons_of(const StoppingTable& table) {
  LossResult<double> n = electrons_per_mg(table);
  return std::holds_alternative<double>(n) ? std::get<double>(n) : 0.0;
}

}  // namespace

stopping::StragglingModel straggling_model(StragglingChoice choice, const stopping::StoppingTable& table) {
  const bool srim_column = !table.rows.empty() && table.rows.front().longitudinal_straggling.has_value();
  // An explicit choice is returned even if the table cannot serve it, so callers pair this with
  // `straggling_possible`. The automatic choice is made per table, so one particle's legs may use
  // different models.
  switch (choice) {
    case StragglingChoice::bohr: return stopping::StragglingModel::bohr;
    case StragglingChoice::srim: return stopping::StragglingModel::srim_table;
    case StragglingChoice::automatic: break;
  }
  return srim_column ? stopping::StragglingModel::srim_table : stopping::StragglingModel::bohr;
}

// `req.target` and `req.table_a` must hold values, as both are dereferenced without a test. `out`
// should start fresh, because tables, notes and layers are appended to it.
std::optional<Refusal> set_up_target(const TargetRequest& req, const ReactionNotation& notation,
                                     const Reaction& reaction, TargetSetup& out) {
  const SlabArgument& target = *req.target;
  const Beyond beyond = req.extrapolate ? Beyond::extrapolate : Beyond::refuse;
  out.material = target.material;
  out.resolution = req.resolution;
  out.beam_spread = req.beam_spread;
  out.energy_resolution = req.energy_resolution;
  out.divergence_deg = req.divergence_deg.value_or(0);
  out.angle_resolution_deg = req.angle_resolution_deg.value_or(0);
  target::Setup& set = out.setup;
  set.depth.fraction = req.depth;
  set.azimuth_c_deg = 0;

  const Particle& a = notation.particles[slot_a];
  const StoppingTable* table_a = nullptr;
  if (auto bad = read_table(*req.table_a, target.material, a, reaction.mass_u[slot_a], out, table_a)) return bad;
  StoppingFor beam;
  if (auto bad = ready_for(*req.table_a, *table_a, a, reaction.mass_u[slot_a], beyond, out, beam)) return bad;

  // A length needs a density, and this is why the beam's table is read first. As an example, 5 um
  // at 1.06 g/cm3 is 5e-4 cm * 1.06 g/cm3 = 0.53 mg/cm2.
  LossResult<double> areal = areal_density_mg_cm2(thickness_of(target.thickness), target.density_g_cm3, table_a);
  if (auto* e = std::get_if<LossError>(&areal))
    return usage("--target: " + e->message + (target.thickness.is_length() ? " (--stopping-a " + req.table_a->path +
                                                                                  "); give it as MATERIAL:THICKNESS:DENSITY"
                                                                            : ""));
  out.areal_density_mg_cm2 = std::get<double>(areal);
  out.electrons_per_mg = electrons_of(*table_a);
  // The electron count may still be 0 here: that is refused only if the beam uses Bohr's
  // straggling, and otherwise C's or D's table can supply it below.
  if (auto bad = straggling_possible("--stopping-a", *table_a, straggling_model(req.straggling, *table_a),
                                     out.electrons_per_mg))
    return bad;
  set.target.beam = {std::move(beam), straggling_model(req.straggling, *table_a)};

  // C and D: the stopping in the target, then the layers each crosses after
  // it, each standing across the particle's line (facing its detector).
  const std::optional<TableArgument>* target_tables[] = {&req.table_c, &req.table_d};
  const std::vector<SlabArgument>* layers[] = {&req.layers_c, &req.layers_d};
  std::vector<target::FurtherLayer> layers_d;
  for (int i = 0; i < 2; ++i) {
    const int slot = i == 0 ? slot_c : slot_d;
    const Particle& p = notation.particles[slot];
    const double mass_u = reaction.mass_u[slot];
    // A particle without a table in the target is not followed: its flag is not set here and its
    // layers are not read.
    if (!*target_tables[i]) continue;
    const TableArgument& argument = **target_tables[i];
    const StoppingTable* t = nullptr;
    if (auto bad = read_table(argument, target.material, p, mass_u, out, t)) return bad;
    StoppingFor s;
    if (auto bad = ready_for(argument, *t, p, mass_u, beyond, out, s)) return bad;
    // Electrons per mg belong to the material and not to the particle, so a value from one table
    // of the target serves the others. If the beam's gives 0 and C's gives a number, C uses that
    // number and D finds it already stored.
    const double electrons = out.electrons_per_mg > 0 ? out.electrons_per_mg : electrons_of(*t);
    if (auto bad = straggling_possible(argument.option, *t, straggling_model(req.straggling, *t), electrons)) return bad;
    if (!(out.electrons_per_mg > 0)) out.electrons_per_mg = electrons;
    const target::ParticleStopping in_target{std::move(s), straggling_model(req.straggling, *t)};
    if (i == 0) {
      set.target.c = in_target;
      out.follows_c = true;
    } else {
      set.target.d = in_target;
      out.follows_d = true;
    }
    for (const SlabArgument& layer : *layers[i]) {
      const StoppingTable* lt = nullptr;
      if (auto bad = read_table(*layer.table, layer.material, p, mass_u, out, lt)) return bad;
      StoppingFor ls;
      if (auto bad = ready_for(*layer.table, *lt, p, mass_u, beyond, out, ls)) return bad;
      LossResult<double> areal_layer = areal_density_mg_cm2(thickness_of(layer.thickness), layer.density_g_cm3, lt);
      if (auto* e = std::get_if<LossError>(&areal_layer))
        return usage(layer.table->option + " " + layer.material + ": " + e->message + " (" + layer.table->path +
                     "); give it as MATERIAL:THICKNESS:TABLE:DENSITY");
      target::FurtherLayer further;
      // The final 0 is the tilt, where the target's own layer carries `tilt_deg`: a further layer
      // stands across the flight and is not turned with the target.
      further.layer = {layer.material, std::get<double>(areal_layer), electrons_of(*lt), 0};
      further.placement = target::Placement::facing;
      const target::ParticleStopping stopping{std::move(ls), straggling_model(req.straggling, *lt)};
      // Checked with the layer's own electrons, since its material differs from the target's and
      // the target's count cannot stand in.
      if (auto bad = straggling_possible(layer.table->option, *lt, stopping.straggling, further.layer.electrons_per_mg))
        return bad;
      if (i == 0) {
        further.c = stopping;
        // C's layers go straight into the set-up, while D's are gathered apart and attached after
        // the loop.
        set.layers.push_back(std::move(further));
      } else {
        further.d = stopping;
        layers_d.push_back(std::move(further));
      }
    }
  }
  // The target's electrons per mg: the beam's table's composition, else C's
  // or D's, whichever tells it first.
  set.target.layer = {target.material, out.areal_density_mg_cm2, out.electrons_per_mg, req.tilt_deg};
  // D's detector has its own layers (none without --layer-d), never C's.
  set.layers_d = std::move(layers_d);

  // Copied last so that it holds the finished target and C's layers, then stripped of D. The
  // resolution budget and the measured points use this copy, and a later change to `setup` would
  // not reach it.
  out.for_c = set;
  out.for_c.target.d.reset();
  out.for_c.layers_d.reset();
  return std::nullopt;
}

}  // namespace tamsor::calc
