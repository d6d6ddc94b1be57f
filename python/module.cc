// tamsor._core: the engine of tamsor-calc for Python: a reaction read in the
// physicist's notation with its masses from a mass table or a particle file,
// its Q-value and threshold, its rows over grids of energies and angles, its
// c.m. frames and cones, the missing mass of measured points, and the Coulomb
// helpers. Every loop over many values runs in C++ without the GIL and fills
// numpy arrays. The package (python/tamsor) puts the shipped tables' paths
// and the argument handling in front of it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "calc/calculation.h"
#include "calc/constants.h"
#include "calc/output_format.h"
#include "channel_scan.h"
#include "calc/validate.h"
#include "engine/coulomb.h"
#include "engine/exit_channel.h"
#include "engine/reaction.h"
#include "engine/threshold.h"
#include "inverse.h"
#include "kinematics_grid.h"
#include "reaction_source.h"
#include "target.h"
#include "report/result_columns.h"

namespace py = pybind11;

namespace tamsor::python {
namespace {

[[noreturn]] void raise(PyObject* kind, const std::string& message) {
  PyErr_SetString(kind, message.c_str());
  throw py::error_already_set();
}

/// An excitation energy of D: a finite number, not negative.
bool is_level(double level) { return std::isfinite(level) && level >= 0; }

/// Why `level` is no excitation energy of D, or empty.
std::string level_fault(double level) {
  if (!std::isfinite(level))
    return "an excitation energy must be a finite number (" + calc::shortest(level) + ")";
  if (level < 0) return "an excitation energy must not be negative (" + calc::shortest(level) + ")";
  return "";
}

double checked(double level) {
  const std::string fault = level_fault(level);
  if (!fault.empty()) raise(PyExc_ValueError, fault);
  return level;
}

/// The entrance levels of the reaction's projectile and target, each an
/// excitation energy its particle can have; a ValueError naming the argument.
EntranceLevels entrance_of(const LoadedReaction& r, double level_a, double level_b) {
  for (auto [level, slot, name] : {std::tuple{level_a, slot_a, "level_a"}, std::tuple{level_b, slot_b, "level_b"}}) {
    std::string why = level_fault(level);
    if (why.empty())
      if (std::optional<std::string> p = calc::entrance_level_problem(r.notation.particles[slot], level)) why = *p;
    if (!why.empty()) raise(PyExc_ValueError, std::string(name) + ": " + why);
  }
  return {level_a, level_b};
}

double q_at(const Reaction& r, double level) { return exit_channel(r, 0.0, level).q; }
double threshold_at(const Reaction& r, double level) {
  return closed_form_threshold(exit_channel(r, 0.0, level));
}

using Levels = py::array_t<double, py::array::c_style | py::array::forcecast>;

/// f(reaction, level) over every element of `levels`, into an array of its
/// shape: one loop in C++, without the GIL. The first level that is none stops
/// it with a ValueError naming its place.
template <double (*f)(const Reaction&, double)>
py::array_t<double> over_levels(const Reaction& r, const Levels& levels) {
  const std::vector<py::ssize_t> shape(levels.shape(), levels.shape() + levels.ndim());
  py::array_t<double> out(shape);
  const double* in = levels.data();
  double* values = out.mutable_data();
  const py::ssize_t n = levels.size();
  py::ssize_t bad = -1;
  {
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) {
      if (!is_level(in[i])) {
        bad = i;
        break;
      }
      values[i] = f(r, in[i]);
    }
  }
  if (bad >= 0)
    raise(PyExc_ValueError,
          "level at flat index " + std::to_string(bad) + ": " + level_fault(in[bad]));
  return out;
}

/// f at one level given as a number, or over an array of levels (anything
/// numpy makes an array of: a list, a tuple, an array of any shape).
template <double (*f)(const Reaction&, double)>
py::object at_levels(const Reaction& r, const py::object& level) {
  const bool many = py::isinstance<py::array>(level) || py::isinstance<py::list>(level) ||
                    py::isinstance<py::tuple>(level);
  if (many) {
    Levels levels = Levels::ensure(level);
    if (!levels) raise(PyExc_ValueError, "level: the levels do not make an array of numbers");
    return over_levels<f>(r, levels);
  }
  double value = 0;
  try {
    value = level.cast<double>();
  } catch (const py::cast_error&) {
    raise(PyExc_TypeError, "level: an excitation energy (MeV) or an array of them, not " +
                               std::string(py::str(level.get_type().attr("__name__"))));
  }
  return py::float_(f(r, checked(value)));
}


using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> values_of(const Values& a) { return {a.data(), a.data() + a.size()}; }

calc::ReactionData data_of(const LoadedReaction& r) { return {r.notation, r.reaction, r.mass_source}; }

/// A column's values as a numpy array that owns their memory.
template <class T>
py::array_t<T> to_array(ResultColumn<T>& c) {
  const auto n = static_cast<py::ssize_t>(c.size());
  auto* block = new ColumnBlock(c.release());
  py::capsule owner(block, [](void* q) {
    auto* b = static_cast<ColumnBlock*>(q);
    free_block(*b);
    delete b;
  });
  return py::array_t<T>({n}, {static_cast<py::ssize_t>(sizeof(T))}, static_cast<T*>(block->data), owner);
}

/// A one-dimensional float64 array of n values, and its memory.
py::array_t<double> new_values(py::ssize_t n, double*& data) {
  py::array_t<double> a(n);
  data = a.mutable_data();
  return a;
}

/// Distinct texts (notes, reasons) by index, the empty text first.
class TextIndex {
 public:
  std::uint32_t of(const std::string& text) {
    if (text.empty()) return 0;
    auto [at, added] = index_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return at->second;
  }
  py::list texts() const {
    py::list out;
    for (const std::string& t : texts_) out.append(t);
    return out;
  }

 private:
  std::vector<std::string> texts_{""};
  std::unordered_map<std::string, std::uint32_t> index_;
};

/// Branch names as a numpy array of dtype <U8 that owns their memory.
py::array branch_names(ResultColumn<char32_t>& names) {
  const auto n = static_cast<py::ssize_t>(names.size() / branch_width);
  auto* block = new ColumnBlock(names.release());
  py::capsule owner(block, [](void* q) {
    auto* b = static_cast<ColumnBlock*>(q);
    free_block(*b);
    delete b;
  });
  return py::array(py::dtype("<U8"), std::vector<py::ssize_t>{n},
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(branch_width * sizeof(char32_t))},
                   block->data, owner);
}

/// The rows of the grid as columns by JSON key, with the index columns, the
/// branch and note codes, and the notes the codes stand for.
py::tuple grid_columns(const LoadedReaction& r, const Values& energies, const Values& angles,
                       const std::string& kind, const Values& levels_d, const Values& levels_c,
                       std::optional<int> charge_c, std::optional<int> charge_d,
                       std::optional<double> flight_path, bool rutherford, unsigned threads,
                       double level_a, double level_b, const std::vector<int>& charge_states_c,
                       const std::vector<int>& charge_states_d, bool charge_a_given,
                       std::optional<int> charge_a) {
  GridAsk ask;
  ask.energies = values_of(energies);
  ask.angles = values_of(angles);
  ask.levels_d = values_of(levels_d);
  ask.levels_c = values_of(levels_c);
  ask.angle_kind = kind == "cm" ? calc::AngleKind::cm_c
                   : kind == "lab_d" ? calc::AngleKind::lab_d
                                     : calc::AngleKind::lab_c;
  ask.charge_c = charge_c;
  ask.charge_d = charge_d;
  ask.charge_states_c = charge_states_c;
  ask.charge_states_d = charge_states_d;
  ask.charge_a_given = charge_a_given;
  ask.charge_a = charge_a;
  ask.flight_path = flight_path;
  ask.rutherford = rutherford;
  const EntranceLevels entrance = entrance_of(r, level_a, level_b);
  ask.level_a = entrance.a;
  ask.level_b = entrance.b;
  const calc::ReactionData data = data_of(r);
  std::string error;
  const std::optional<calc::Request> req = request_of(data, ask, error);
  if (!req) raise(PyExc_ValueError, error);
  Grid g;
  {
    py::gil_scoped_release unlocked;
    g = compute_grid(data, *req, threads);
  }
  py::dict cols;
  using result_columns::Id;
  using result_columns::column;
  auto key = [](Id id) { return py::str(std::string(column(id).json)); };
  cols[key(Id::energy)] = to_array(g.energy);
  cols[key(Id::level_d)] = to_array(g.level_d);
  cols[key(Id::level_c)] = to_array(g.level_c);
  cols[key(Id::requested)] = to_array(g.requested);
  cols["point"] = to_array(g.point);
  cols[key(Id::branch_c)] = branch_names(g.branch_c);
  cols[key(Id::branch_d)] = branch_names(g.branch_d);
  for (std::size_t i = 0; i < g.number_ids.size(); ++i) cols[py::str(g.number_keys[i])] = to_array(g.numbers[i]);
  cols[key(Id::note)] = to_array(g.note);
  py::list notes;
  for (const std::string& n : g.notes) notes.append(n);
  return py::make_tuple(cols, notes);
}

/// Per projectile energy the head of its block: the lab momentum, the c.m.
/// frame, the cones of C and D (kind 0 none, 1 hemisphere, 2 forward, 3 no
/// frame), as the JSON's block gives them; a reason where there is no frame.
py::tuple head_columns(const LoadedReaction& r, const Values& energies, double level_d, double level_c,
                       double level_a, double level_b) {
  const calc::ReactionData data = data_of(r);
  calc::Request req;
  const EntranceLevels entrance = entrance_of(r, level_a, level_b);
  if (entrance.a != 0) req.level_a = entrance.a;
  if (entrance.b != 0) req.level_b = entrance.b;
  const py::ssize_t n = energies.size();
  static constexpr const char* names[] = {
      "momentum", "total_energy", "beta", "gamma", "s", "a_energy", "b_energy", "ab_momentum",
      "c_energy", "d_energy", "cd_momentum", "c_beta", "c_gamma", "c_beta_gamma", "d_beta",
      "d_gamma", "d_beta_gamma", "half_angle_c", "edge_cm_angle_c", "half_angle_d",
      "edge_cm_angle_d"};
  constexpr std::size_t count = std::size(names);
  py::dict cols;
  double* out[count];
  for (std::size_t k = 0; k < count; ++k) cols[names[k]] = new_values(n, out[k]);
  py::array_t<std::uint8_t> kind_c(n), kind_d(n);
  py::array_t<std::uint32_t> reason(n);
  std::uint8_t* kc = kind_c.mutable_data();
  std::uint8_t* kd = kind_d.mutable_data();
  std::uint32_t* why = reason.mutable_data();
  const double* e = energies.data();
  TextIndex reasons;
  {
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) {
      std::string fault = energy_fault(e[i]);
      std::optional<calc::Block> b;
      if (fault.empty()) {
        b = calc::compute_block(data, req, level_c, level_d, e[i]);
        if (!b->frame) fault = "below the threshold";
      }
      why[i] = reasons.of(fault);
      out[0][i] = b ? b->momentum : nan;
      if (!b || !b->frame) {
        for (std::size_t k = 1; k < count; ++k) out[k][i] = nan;
        kc[i] = kd[i] = 3;
        continue;
      }
      const CmFrame& f = *b->frame;
      const double frame[] = {f.cm_energy, f.cm_beta, f.cm_gamma, f.out.invariant_s,
                              f.a_cm_energy, f.b_cm_energy, f.ab_cm_momentum, f.out.c_cm_energy,
                              f.out.d_cm_energy, f.out.cd_cm_momentum, f.out.c_cm_beta,
                              f.out.c_cm_gamma, f.out.c_cm_beta_gamma, f.out.d_cm_beta,
                              f.out.d_cm_gamma, f.out.d_cm_beta_gamma};
      for (std::size_t k = 0; k < std::size(frame); ++k) out[1 + k][i] = frame[k];
      auto cone = [&](const Cone& c, std::uint8_t& kind, double& half, double& edge) {
        kind = c.kind == ConeKind::every_angle ? 0 : c.kind == ConeKind::hemisphere ? 1 : 2;
        half = kind ? c.half_angle_deg : nan;
        edge = kind ? c.edge_cm_deg : nan;
      };
      cone(b->cone_c, kc[i], out[17][i], out[18][i]);
      cone(b->cone_d, kd[i], out[19][i], out[20][i]);
    }
  }
  cols["kind_c"] = kind_c;
  cols["kind_d"] = kind_d;
  cols["reason"] = reason;
  return py::make_tuple(cols, reasons.texts());
}

/// The missing mass of the points (energy, lab angle of C, kinetic energy of
/// C), as tamsor-calc's measured points; a reason where a point gives none,
/// or lies below the ground state of D.
py::tuple missing_mass_columns(const LoadedReaction& r, const Values& energies, const Values& angles,
                               const Values& kinetics, double level_c, double level_a, double level_b) {
  const py::ssize_t n = energies.size();
  if (angles.size() != n || kinetics.size() != n)
    raise(PyExc_ValueError, "energy, angle and kinetic must have one shape");
  static constexpr const char* names[] = {"excitation_d", "invariant_mass_d", "cm_angle_c",
                                          "dex_dt_c", "dex_dtheta_c"};
  constexpr std::size_t count = std::size(names);
  py::dict cols;
  double* out[count];
  for (std::size_t k = 0; k < count; ++k) cols[names[k]] = new_values(n, out[k]);
  py::array_t<std::uint32_t> reason(n);
  std::uint32_t* why = reason.mutable_data();
  const double *e = energies.data(), *a = angles.data(), *t = kinetics.data();
  const Masses m = exit_channel(r.reaction, level_c, 0, entrance_of(r, level_a, level_b)).m;
  TextIndex reasons;
  {
    py::gil_scoped_release unlocked;
    std::string extra;
    for (py::ssize_t i = 0; i < n; ++i) {
      const std::string fault = energy_fault(e[i]);
      if (!fault.empty()) {
        for (std::size_t k = 0; k < count; ++k) out[k][i] = nan;
        why[i] = reasons.of(fault);
        continue;
      }
      const calc::PointResult p = calc::missing_mass_point(m, e[i], a[i], t[i]);
      const bool found = p.excitation.has_value();
      const double x[] = {found ? *p.excitation : nan, found ? p.invariant_mass : nan,
                          found ? p.cm_angle_c : nan, found ? p.d_ex_d_t : nan,
                          found ? p.d_ex_d_theta : nan};
      // As the JSON says it: a value that is no finite number named in the reason.
      extra = p.reason;
      for (std::size_t k = 0; k < count; ++k) {
        out[k][i] = x[k];
        if (found && !std::isfinite(x[k])) {
          if (!extra.empty()) extra += "; ";
          using result_columns::Id;
          static constexpr Id ids[] = {Id::excitation_d, Id::invariant_mass_d, Id::cm_angle_c,
                                       Id::dex_dt_c, Id::dex_dtheta_c};
          extra += result_columns::column(ids[k]).csv;
          extra += std::isnan(x[k]) ? " is not a number" : " is infinite";
        }
      }
      why[i] = reasons.of(extra);
    }
  }
  cols["reason"] = reason;
  return py::make_tuple(cols, reasons.texts());
}

/// The Rutherford cross section in the c.m. system (mb/sr) over arrays of
/// c.m. momenta, velocities and c.m. angles (degrees, taken to radians as the
/// rows take them) of one shape.
py::array_t<double> rutherford_over(int z_a, int z_b, const Values& pstar, const Values& beta,
                                    const Values& theta) {
  const py::ssize_t n = theta.size();
  if (pstar.size() != n || beta.size() != n)
    raise(PyExc_ValueError, "pstar, beta and theta must have one shape");
  double* out = nullptr;
  py::array_t<double> a = new_values(n, out);
  const double *p = pstar.data(), *b = beta.data(), *t = theta.data();
  {
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) out[i] = rutherford_cm(z_a, z_b, p[i], b[i], t[i] * rad_per_deg);
  }
  return a;
}

}  // namespace
}  // namespace tamsor::python

PYBIND11_MODULE(_core, m) {
  using namespace tamsor;
  using namespace tamsor::python;
  m.doc() = "tamsor's engine: relativistic two-body kinematics B(A,C)D";
  m.attr("__version__") = TAMSOR_VERSION;
  m.attr("standard_mev_per_u") = standard_mev_per_u;
  m.attr("ame2020_mev_per_u") = ame2020_mev_per_u;
  m.attr("mev_per_c_per_tesla_metre") = calc::mev_per_c_per_tesla_metre;
  m.attr("light_metres_per_ns") = calc::light_metres_per_ns;
  m.attr("e_squared_mev_fm") = e_squared_mev_fm;
  m.attr("hbar_c_mev_fm") = hbar_c_mev_fm;
  m.attr("barrier_r0_fm") = barrier_r0_fm;
  {
    // The column registry: JSON key -> (CSV name, unit, help).
    py::dict columns;
    for (const result_columns::Column& c : result_columns::columns)
      columns[py::str(std::string(c.json))] =
          py::make_tuple(std::string(c.csv), std::string(c.unit), std::string(c.help));
    m.attr("columns") = columns;
  }
  m.def("_rutherford_cm", &rutherford_over);
  register_channel_scan(m);
  m.def("_energy_fault", &energy_fault);
  m.def("_angle_fault", &angle_fault);
  m.def("_level_fault", &level_fault);
  m.def("_sommerfeld", [](int z_a, int z_b, double beta) { return sommerfeld_parameter(z_a, z_b, beta); });
  register_inverse(m);

  py::class_<Masses>(m, "Masses", "Rest energies (MeV) of A, B, C and D")
      .def_readonly("a", &Masses::a, "projectile")
      .def_readonly("b", &Masses::b, "target, at rest in the laboratory")
      .def_readonly("c", &Masses::c, "outgoing particle")
      .def_readonly("d", &Masses::d, "residual nucleus")
      .def("__iter__", [](const Masses& x) {
        return py::iter(py::make_tuple(x.a, x.b, x.c, x.d));
      })
      .def("__repr__", [](const Masses& x) {
        return "Masses(a=" + calc::shortest(x.a) + ", b=" + calc::shortest(x.b) +
               ", c=" + calc::shortest(x.c) + ", d=" + calc::shortest(x.d) + ")";
      });

  py::class_<LoadedReaction>(m, "Reaction", "A reaction B(A,C)D with its rest masses")
      .def(py::init([](const std::string& notation, const std::string& table_path, bool atomic,
                       const std::string& particle_file, const std::string& particles) {
             LoadResult got = particle_file.empty()
                                  ? load_reaction(notation, table_path, atomic, particles)
                                  : load_reaction_from_particle_file(notation, particle_file, particles);
             if (!got.reaction) {
               PyObject* kind = PyExc_ValueError;
               if (got.failure == LoadFailure::file) kind = PyExc_OSError;
               if (got.failure == LoadFailure::not_in_table) kind = PyExc_LookupError;
               raise(kind, got.message);
             }
             return std::move(*got.reaction);
           }),
           py::arg("notation"), py::arg("table_path"), py::arg("atomic") = false,
           py::arg("particle_file") = "", py::arg("particles") = "")
      .def_property_readonly("notation", [](const LoadedReaction& r) { return r.notation.text; })
      .def_property_readonly("particles", [](const LoadedReaction& r) {
        py::list names;
        for (const calc::Particle& p : r.notation.particles) names.append(p.name);
        return py::tuple(names);
      })
      .def_property_readonly("nuclides", [](const LoadedReaction& r) {
        py::list zs;
        for (const Nuclide& n : r.reaction.particles) zs.append(py::make_tuple(n.z, n.a));
        return py::tuple(zs);
      })
      .def_property_readonly("mass_source", [](const LoadedReaction& r) { return r.mass_source; })
      .def_property_readonly("atomic", [](const LoadedReaction& r) { return r.reaction.atomic; })
      .def_property_readonly("mev_per_u", [](const LoadedReaction& r) { return r.reaction.mev_per_u; })
      .def_property_readonly("mass_u", [](const LoadedReaction& r) {
        const auto& u = r.reaction.mass_u;
        return py::make_tuple(u[0], u[1], u[2], u[3]);
      })
      .def_property_readonly("masses", [](const LoadedReaction& r) {
        return channel_at(r.reaction, 0.0).m;
      })
      .def("q_value", [](const LoadedReaction& r, const py::object& level) {
             return at_levels<q_at>(r.reaction, level);
           }, py::arg("level") = 0.0)
      .def("threshold", [](const LoadedReaction& r, const py::object& level) {
             return at_levels<threshold_at>(r.reaction, level);
           }, py::arg("level") = 0.0)
      .def_property_readonly("levels", [](const LoadedReaction& r) {
        return py::tuple(py::cast(r.reaction.levels));
      })
      .def("_grid", &grid_columns)
      .def("_heads", &head_columns)
      .def("_missing_mass", &missing_mass_columns)
      .def("_cone_energy_ranges", [](const LoadedReaction& r, double level_d, double level_c, bool of_d,
                                     double level_a, double level_b) {
        const Channel ch =
            exit_channel(r.reaction, checked(level_c), checked(level_d), entrance_of(r, level_a, level_b));
        py::list out;
        for (const EnergyRange& e : cone_energy_ranges(ch, of_d ? Outgoing::d : Outgoing::c))
          out.append(py::make_tuple(e.from, e.to ? py::object(py::float_(*e.to)) : py::object(py::none())));
        return out;
      })
      .def("_coulomb_barrier", [](const LoadedReaction& r) {
        // R = r0 (A_A^(1/3) + A_B^(1/3)) is the radius of two touching nuclei.
        for (const calc::Particle& p : {r.notation.particles[slot_a], r.notation.particles[slot_b]})
          if (calc::is_table_particle(p))
            raise(PyExc_ValueError, "the Coulomb barrier is of two nuclei: " + p.name + " is no nucleus");
        const CoulombBarrier b = coulomb_barrier(r.reaction, exit_channel(r.reaction, 0, 0).m);
        return py::make_tuple(b.radius_fm, b.cm_mev, b.lab_mev);
      })
      .def("__repr__", [](const LoadedReaction& r) {
        return "tamsor.Reaction('" + r.notation.text + "'" +
               (r.reaction.atomic ? ", atomic=True" : "") + ")";
      });
  register_target(m);
}
