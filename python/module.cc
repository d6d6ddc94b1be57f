// tamsor._core: the engine's Q-value and threshold of a reaction read in the
// physicist's notation, with its masses from a mass table, for Python. The
// package (python/tamsor) puts the shipped tables' paths in front of it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/output_format.h"
#include "engine/exit_channel.h"
#include "engine/reaction.h"
#include "engine/threshold.h"
#include "reaction_source.h"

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

}  // namespace
}  // namespace tamsor::python

PYBIND11_MODULE(_core, m) {
  using namespace tamsor;
  using namespace tamsor::python;
  m.doc() = "tamsor's engine: relativistic two-body kinematics B(A,C)D";
  m.attr("__version__") = TAMSOR_VERSION;
  m.attr("standard_mev_per_u") = standard_mev_per_u;
  m.attr("ame2020_mev_per_u") = ame2020_mev_per_u;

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
      .def(py::init([](const std::string& notation, const std::string& table_path, bool atomic) {
             LoadResult got = load_reaction(notation, table_path, atomic);
             if (!got.reaction) {
               PyObject* kind = PyExc_ValueError;
               if (got.failure == LoadFailure::file) kind = PyExc_OSError;
               if (got.failure == LoadFailure::not_in_table) kind = PyExc_LookupError;
               raise(kind, got.message);
             }
             return std::move(*got.reaction);
           }),
           py::arg("notation"), py::arg("table_path"), py::arg("atomic") = false)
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
      .def("__repr__", [](const LoadedReaction& r) {
        return "tamsor.Reaction('" + r.notation.text + "'" +
               (r.reaction.atomic ? ", atomic=True" : "") + ")";
      });
}
