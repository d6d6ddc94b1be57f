// The registration of the questions asked backwards in the module tamsor._core.
#pragma once

#include <pybind11/pybind11.h>

namespace tamsor::python {

/// Adds _beam_energies_from_c, _lab_energy, _cm_energy, _compound_beam_energy
/// and _separation_energy to the module.
void register_inverse(pybind11::module_& m);

}  // namespace tamsor::python
