// The target for Python: stopping tables read into numpy columns, and the
// rows, measured points and sigma(Ex) budget of a reaction in a target, by
// the same code as tamsor-calc's (calc/target_setup.h, calc/target_kinematics.h)
// from the same texts as its options.
#include "target.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "calc/calculation.h"
#include "calc/target_kinematics.h"
#include "calc/target_options.h"
#include "calc/target_setup.h"
#include "engine/exit_channel.h"
#include "reaction_source.h"
#include "stopping/read_stopping_table.h"

namespace py = pybind11;

namespace tamsor::python {
namespace {

// Missing numbers travel as NaN and missing texts as empty strings, so each row fills every column
// and all columns of a result stay equally long. Options arrive as a Python dict and become a
// ready target, the rows or points are computed from it into growing columns, and these are turned
// into Python objects last. A refusal on the way is raised as ValueError and no partial result is
// returned.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Marked noreturn because callers go on to dereference what they have just checked.
[[noreturn]] void raise_value_error(const std::string& message) { throw py::value_error(message); }

// A missing key and None both give the empty text, so an option given as "" cannot be told from
// one left out.
std::string text_of(const py::dict& d, const char* key) {
  return d.contains(key) && !d[key].is_none() ? py::cast<std::string>(d[key]) : std::string();
}
// Keeps an option that was not given apart from a given 0: only the first is nullopt.
std::optional<double> number_of(const py::dict& d, const char* key) {
  if (!d.contains(key) || d[key].is_none()) return std::nullopt;
  return py::cast<double>(d[key]);
}
// The cast takes a sequence of strings; pybind11 does not accept a bare string for one, so a
// single layer still has to come in a list.
std::vector<std::string> texts_of(const py::dict& d, const char* key) {
  return d.contains(key) && !d[key].is_none() ? py::cast<std::vector<std::string>>(d[key])
                                              : std::vector<std::string>{};
}

// The target of the texts (as tamsor-calc's options), made ready for the reaction.
struct ReadyTarget {
  // The options as parsed from the texts; the setup is made from them.
  calc::TargetRequest request;
  calc::TargetSetup setup;
  calc::ReactionData data;
};

// Fills out in two steps that must keep their order: the texts are parsed into the request, then
// the setup is made from that request and the reaction. Either step can refuse and raise, which
// leaves out half filled, so it is of use only after a normal return.
void ready(const LoadedReaction& r, const py::dict& d, ReadyTarget& out) {
  calc::TargetOptionTexts t;
  t.target = text_of(d, "target");
  t.depth = text_of(d, "depth");
  t.straggling = text_of(d, "straggling");
  t.beam_spread = text_of(d, "beam_spread");
  t.energy_resolution = text_of(d, "energy_resolution");
  t.stopping_a = text_of(d, "stopping_a");
  t.stopping_c = text_of(d, "stopping_c");
  t.stopping_d = text_of(d, "stopping_d");
  t.layers_c = texts_of(d, "layers_c");
  t.layers_d = texts_of(d, "layers_d");
  t.tilt = number_of(d, "tilt");
  t.divergence = number_of(d, "divergence");
  t.angle_resolution = number_of(d, "angle_resolution");
  // No test for None is needed here, as pybind11 converts None to false.
  t.extrapolate = d.contains("extrapolate") && py::cast<bool>(d["extrapolate"]);
  t.resolution = d.contains("resolution") && py::cast<bool>(d["resolution"]);
  if (std::optional<std::string> bad = calc::read_target_options(t, out.request)) raise_value_error(*bad);
  out.data.notation = r.notation;
  out.data.reaction = r.reaction;
  out.data.mass_source = r.mass_source;
  if (std::optional<calc::Refusal> bad = calc::set_up_target(out.request, r.notation, r.reaction, out.setup))
    raise_value_error(bad->message);
}

// Columns that grow a row at a time.
struct Columns {
  // The names must stay declared before the columns: members are initialised in order of
  // declaration, and the constructor sizes the columns by the names already stored.
  std::vector<std::string> number_names, text_names;
  std::vector<std::vector<double>> numbers;
  std::vector<std::vector<std::string>> texts;
  explicit Columns(std::vector<std::string> n, std::vector<std::string> t)
      : number_names(std::move(n)), text_names(std::move(t)), numbers(number_names.size()),
        texts(text_names.size()) {}
  // Copies the columns out: each number column becomes a float64 array, each text column a list of
  // str. With no rows every name is still there, with an empty column.
  py::dict done() const {
    py::dict out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      py::array_t<double> a(static_cast<py::ssize_t>(numbers[i].size()));
      std::copy(numbers[i].begin(), numbers[i].end(), a.mutable_data());
      out[py::str(number_names[i])] = a;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) out[py::str(text_names[i])] = py::cast(texts[i]);
    return out;
  }
};

double or_nan(const std::optional<double>& x) { return x ? *x : nan; }

// One set of rows is made for each combination of level of C, level of D and beam energy, nested
// in that order with the energy running fastest. Two levels of D and three energies, with one
// level of C, make six blocks, the first three for the first level of D. A failure in any block
// raises and drops the rows gathered so far.
py::dict target_rows(const LoadedReaction& r, const py::dict& options, const Values& energies, const Values& angles,
                     const std::string& kind, const std::vector<double>& levels_d,
                     const std::vector<double>& levels_c) {
  ReadyTarget t;
  ready(r, options, t);
  calc::Request req;
  // Values is forced to be contiguous in C order, so the pointer range covers an array of any
  // shape, row by row: 2 by 3 gives six energies.
  req.energies.assign(energies.data(), energies.data() + energies.size());
  req.angles.assign(angles.data(), angles.data() + angles.size());
  req.levels_d = levels_d;
  req.levels_c = levels_c;
  // Any kind other than "lab_d" is taken as the lab angle of C.
  req.angle_kind = kind == "lab_d" ? calc::AngleKind::lab_d : calc::AngleKind::lab_c;
  req.target = true;
  req.target_c = t.setup.follows_c;
  req.target_d = t.setup.follows_d;
  req.resolution = t.setup.resolution;
  if (req.resolution && req.angle_kind != calc::AngleKind::lab_c)
    raise_value_error("the resolution is a table over the lab angle of C: give lab=");
  if (!req.target_c && req.angle_kind == calc::AngleKind::lab_c)
    raise_value_error("a target needs the stopping table of C in it: stopping_c=");
  // The order of these names is the contract with the arrays x and s below, which are pushed by
  // index. A new column needs its name here and its value there at the same position.
  Columns cols({"energy", "energy_at_reaction", "level_d", "level_c", "requested", "cm_angle_c", "lab_angle_c",
                "kinetic_c", "lab_angle_d", "kinetic_d", "kinetic_c_detector", "loss_c", "straggling_c",
                "kinetic_d_detector", "loss_d", "straggling_d", "sigma_beam_spread", "sigma_divergence",
                "sigma_angle_resolution", "sigma_energy_resolution", "sigma_thickness", "sigma_beam_straggling",
                "sigma_c_straggling", "sigma_ex", "fwhm_ex"},
               {"branch_c", "branch_d", "straggling_by_c", "stopped_c", "straggling_by_d", "stopped_d", "note"});
  std::vector<calc::ResultRow> rows;
  for (double level_c : req.levels_c)
    for (double level_d : req.levels_d)
      for (double e : req.energies) {
        // The kinematics are computed at the energy the beam has at the reaction, not at the
        // energy e asked for; both go into the row, as energy_at_reaction and energy.
        stopping::LossResult<calc::BeamAtReaction> beam = calc::beam_for_block(t.setup, t.data.reaction, e);
        if (auto* bad = std::get_if<stopping::LossError>(&beam)) raise_value_error(bad->message);
        calc::Block b = calc::compute_block(t.data, req, level_c, level_d, std::get<calc::BeamAtReaction>(beam).energy);
        // Set before the target rows are added, since the block is handed on to them, and read
        // again for each row below.
        b.beam = std::get<calc::BeamAtReaction>(beam);
        // The vector is reused from block to block and must hold only the current block's rows
        // when they are copied into the columns.
        rows.clear();
        calc::compute_rows(t.data, req, b, req.angles, rows);
        if (std::optional<std::string> bad = calc::add_target_rows(t.setup, t.data, req, b, rows))
          raise_value_error(*bad);
        for (const calc::ResultRow& row : rows) {
          // An angle that is not reached still makes a row: its kinematic columns are NaN and its
          // branches empty, while the energies, levels, requested angle and note are kept.
          const bool ok = row.reached;
          const RowValues& v = row.v;
          // Each pointer is null where its part is absent. The passages of C and D and the budget
          // are tested separately, so one may be filled while the others give NaN.
          const calc::TargetRow* tr = row.target ? &*row.target : nullptr;
          const calc::ExitPassage* c = tr && tr->c ? &*tr->c : nullptr;
          const calc::ExitPassage* d = tr && tr->d ? &*tr->d : nullptr;
          const calc::ResolutionBudget* g = tr && tr->budget ? &*tr->budget : nullptr;
          const double x[] = {e, b.beam->energy, level_d, level_c, row.requested,
                              ok ? v.cm_angle_c : nan, ok ? or_nan(v.lab_angle_c) : nan, ok ? v.t_c : nan,
                              ok ? or_nan(v.lab_angle_d) : nan, ok ? v.t_d : nan,
                              c ? or_nan(c->energy_at_detector) : nan, c ? c->loss : nan,
                              c ? c->straggling_sigma : nan, d ? or_nan(d->energy_at_detector) : nan,
                              d ? d->loss : nan, d ? d->straggling_sigma : nan, g ? g->beam_spread : nan,
                              g ? g->divergence : nan, g ? g->angle_resolution : nan, g ? g->energy_resolution : nan,
                              g ? or_nan(g->thickness) : nan, g ? g->beam_straggling : nan,
                              g ? g->c_straggling : nan, g ? g->total() : nan, g ? g->fwhm() : nan};
          for (std::size_t k = 0; k < std::size(x); ++k) cols.numbers[k].push_back(x[k]);
          const std::string s[] = {ok ? std::string(branch_name(row.branch_c)) : "",
                                   ok ? std::string(branch_name(row.branch_d)) : "",
                                   c ? c->straggling_by : "", c ? c->stopped_in : "",
                                   d ? d->straggling_by : "", d ? d->stopped_in : "", row.note};
          for (std::size_t k = 0; k < std::size(s); ++k) cols.texts[k].push_back(s[k]);
        }
      }
  return cols.done();
}

// Takes the three arrays index by index, one measured point each, with a single level of C for
// all. A point with no excitation found keeps its row and its reason; an error from the target
// stops the loop and raises for the whole call.
py::dict target_points(const LoadedReaction& r, const py::dict& options, const Values& energies,
                       const Values& angles, const Values& kinetics, double level_c) {
  const py::ssize_t n = energies.size();
  if (angles.size() != n || kinetics.size() != n) raise_value_error("energy, angle and kinetic must have one shape");
  ReadyTarget t;
  ready(r, options, t);
  Columns cols({"energy", "energy_at_reaction", "lab_angle_c", "kinetic_c", "kinetic_c_vertex", "excitation_d",
                "invariant_mass_d", "cm_angle_c", "dex_dt_c", "dex_dtheta_c", "dex_dbeam"},
               {"reason"});
  // The masses depend on the level of C but not on the point, so they are made once. D is entered
  // at level 0, its excitation being what the missing mass yields.
  const Masses m = exit_channel(t.data.reaction, level_c, 0).m;
  // Declared outside the unlocked scope so that the message outlives it and is raised with the
  // interpreter lock held again.
  std::string error;
  {
    // Nothing in this scope may create or change a Python object. The loop reads the arrays
    // through raw pointers and fills C++ vectors only.
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n && error.empty(); ++i) {
      // The point starts with the missing mass at the full beam energy and the measured kinetic
      // energy; target_point then works on it with the target and supplies p.target, which is
      // dereferenced only after it succeeds.
      calc::MeasuredPoint p{energies.data()[i], level_c, angles.data()[i], kinetics.data()[i],
                            calc::missing_mass_point(m, energies.data()[i], angles.data()[i], kinetics.data()[i])};
      if (std::optional<std::string> bad = calc::target_point(t.setup, t.data, p)) {
        error = *bad;
        break;
      }
      // Without an excitation the quantities derived from it are NaN, but the energy at the
      // reaction and the kinetic energy at the vertex are still reported where known.
      const bool found = p.result.excitation.has_value();
      const calc::TargetPoint& tp = *p.target;
      const double x[] = {p.energy, tp.energy_at_reaction, p.angle, p.kinetic, or_nan(tp.kinetic_c_vertex),
                          or_nan(p.result.excitation), found ? p.result.invariant_mass : nan,
                          found ? p.result.cm_angle_c : nan, found ? p.result.d_ex_d_t : nan,
                          found ? p.result.d_ex_d_theta : nan, found ? or_nan(tp.d_ex_d_beam) : nan};
      for (std::size_t k = 0; k < std::size(x); ++k) cols.numbers[k].push_back(x[k]);
      cols.texts[0].push_back(p.result.reason);
    }
  }
  if (!error.empty()) raise_value_error(error);
  return cols.done();
}

// The argument text carries the path and optional settings. A setting left empty is not passed on,
// so its option stays unset; one that is given but not recognised raises before the table is read.
py::dict read_table(const std::string& argument_text, const std::string& material) {
  calc::TableArgument argument;
  if (std::optional<std::string> bad = calc::read_table_argument(argument_text, argument)) raise_value_error(*bad);
  stopping::TableOptions o;
  o.material = material;
  if (!argument.units.empty()) {
    o.stopping_unit = stopping::stopping_unit_named(argument.units);
    if (!o.stopping_unit) raise_value_error("units=" + argument.units + " is no stopping unit");
  }
  if (!argument.energy_unit.empty()) {
    o.energy_unit = stopping::energy_unit_named(argument.energy_unit);
    if (!o.energy_unit) raise_value_error("energy=" + argument.energy_unit + " is no energy unit");
  }
  o.density_g_cm3 = argument.density_g_cm3;
  if (argument.lise_method) o.lise_method = static_cast<stopping::LiseMethod>(*argument.lise_method);
  if (!argument.ion.empty()) {
    const std::optional<calc::Particle> ion = calc::particle_named(argument.ion);
    // A particle without charge, such as the neutron, is refused along with unknown names.
    if (!ion || ion->nuclide.z < 1) raise_value_error("ion=" + argument.ion + " is no nuclide");
    // The mass is the whole mass number, not a table mass: 7Li gives Z = 3 and 7.0.
    o.ion = stopping::TableIon{ion->nuclide.z, static_cast<double>(ion->nuclide.a)};
  }
  stopping::TableResult got = stopping::read_stopping_table(argument.path, o);
  if (auto* e = std::get_if<stopping::TableError>(&got)) raise_value_error(e->message());
  const stopping::StoppingTable& t = std::get<stopping::StoppingTable>(got);
  const std::size_t n = t.rows.size();
  py::array_t<double> energy(n), electronic(n), nuclear(n), range(n), straggling(n);
  for (std::size_t i = 0; i < n; ++i) {
    energy.mutable_data()[i] = t.rows[i].energy_mev;
    electronic.mutable_data()[i] = t.rows[i].electronic;
    nuclear.mutable_data()[i] = t.rows[i].nuclear;
    // Range and straggling can be missing from single rows and are then NaN, which keeps all five
    // arrays at the length n.
    range.mutable_data()[i] = or_nan(t.rows[i].range);
    straggling.mutable_data()[i] = or_nan(t.rows[i].longitudinal_straggling);
  }
  py::dict out;
  out["path"] = t.path;
  out["format"] = stopping::name_of(t.format);
  out["program"] = t.program;
  out["ion_z"] = t.ion_z;
  out["ion_mass_u"] = t.ion_mass_u;
  out["material"] = t.material;
  // Both branches are wrapped as py::object because the conditional needs one common type; an
  // unknown density becomes None.
  out["density_g_cm3"] = t.density_g_cm3 ? py::object(py::float_(*t.density_g_cm3)) : py::object(py::none());
  out["gas"] = t.gas;
  out["energy"] = energy;
  out["electronic"] = electronic;
  out["nuclear"] = nuclear;
  out["range"] = range;
  out["longitudinal_straggling"] = straggling;
  return out;
}

}  // namespace

// Only _read_stopping_table names its arguments; the other functions take theirs by position, so a
// change of their order must be followed by the Python callers.
void register_target(py::module_& m) {
  m.def("_read_stopping_table", &read_table, py::arg("argument"), py::arg("material") = "");
  // Parses the text only to check it: the slab is dropped, and the caller gets True or a
  // ValueError with the reason.
  m.def("_read_target_argument", [](const std::string& text, bool layer) {
    calc::SlabArgument s;
    if (std::optional<std::string> bad = calc::read_slab(text, layer, s)) raise_value_error(*bad);
    return true;
  });
  m.def("_target_rows", &target_rows);
  m.def("_target_points", &target_points);
}

}  // namespace tamsor::python
