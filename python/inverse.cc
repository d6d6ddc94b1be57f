// The questions asked backwards for the Python module: the beam energies from
// measured points of C, the beam energy of a compound nucleus's level, and the
// c.m. kinetic energy both ways, each over numpy arrays in one loop of C++
// without the GIL. The package's wrappers (tamsor/_inverse.py) check the
// arguments and shape the results.
#include "inverse.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/beam_from_ejectile.h"
#include "engine/cm_energy.h"
#include "engine/compound_energy.h"
#include "engine/exit_channel.h"
#include "reaction_source.h"

namespace py = pybind11;

namespace tamsor::python {

namespace {

using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// f(m_a, m_b, x) over every element of x, into an array of its shape.
template <class F>
py::array_t<double> over(const Values& x, F&& f) {
  const std::vector<py::ssize_t> shape(x.shape(), x.shape() + x.ndim());
  py::array_t<double> out(shape);
  const double* in = x.data();
  double* values = out.mutable_data();
  const py::ssize_t n = x.size();
  {
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) values[i] = f(in[i]);
  }
  return out;
}

// The beam energies of the measured points (angles[i], kinetic[i]) in the
// channel of levels level_c of C and level_d of D: a row per solution, and a
// row with NaN and the reason's code for a point none reaches.
py::dict beam_energies(const LoadedReaction& r, const Values& angles, const Values& kinetic, double level_d,
                       double level_c) {
  const Channel ch = exit_channel(r.reaction, level_c, level_d);
  const py::ssize_t n = angles.size();
  std::vector<std::int64_t> point, solution, solutions, branch, reason;
  std::vector<double> energy, cm_angle;
  {
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) {
      const BeamEnergies b = beam_energies_from_c(ch, angles.data()[i], kinetic.data()[i]);
      if (b.count == 0) {
        point.push_back(i);
        energy.push_back(nan);
        cm_angle.push_back(nan);
        branch.push_back(-1);
        solution.push_back(0);
        solutions.push_back(0);
        reason.push_back(static_cast<std::int64_t>(*b.none));
        continue;
      }
      for (int k = 0; k < b.count; ++k) {
        point.push_back(i);
        energy.push_back(b.solution[k].energy);
        cm_angle.push_back(b.solution[k].cm_angle_c);
        branch.push_back(static_cast<std::int64_t>(b.solution[k].branch_c));
        solution.push_back(k + 1);
        solutions.push_back(b.count);
        reason.push_back(-1);
      }
    }
  }
  py::dict out;
  out["point"] = py::array(py::cast(point));
  out["energy"] = py::array(py::cast(energy));
  out["cm_angle_c"] = py::array(py::cast(cm_angle));
  out["branch_c"] = py::array(py::cast(branch));
  out["solution"] = py::array(py::cast(solution));
  out["solutions"] = py::array(py::cast(solutions));
  out["reason"] = py::array(py::cast(reason));
  return out;
}

}  // namespace

void register_inverse(py::module_& m) {
  m.def("_beam_energies_from_c", &beam_energies, py::arg("reaction"), py::arg("angles"), py::arg("kinetic"),
        py::arg("level_d"), py::arg("level_c"));
  m.def("_lab_energy", [](double m_a, double m_b, const Values& t_cm) {
    return over(t_cm, [=](double x) { return lab_kinetic_energy(m_a, m_b, x); });
  });
  m.def("_cm_energy", [](double m_a, double m_b, const Values& t) {
    return over(t, [=](double x) { return cm_kinetic_energy(m_a, m_b, x); });
  });
  m.def("_compound_beam_energy", [](double m_a, double m_b, double m_compound, const Values& ex) {
    return over(ex, [=](double x) {
      const CompoundBeam c = compound_beam_energy(m_a, m_b, m_compound, x);
      return c.energy ? *c.energy : nan;
    });
  });
  m.def("_separation_energy", [](double m_a, double m_b, double m_compound) {
    return compound_beam_energy(m_a, m_b, m_compound, 0).separation;
  });
}

}  // namespace tamsor::python
