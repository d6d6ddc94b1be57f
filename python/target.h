// The target for Python: stopping tables, and a reaction's rows, measured
// points and sigma(Ex) budget in a target (python/target.cc).
#pragma once

#include <pybind11/pybind11.h>

namespace tamsor::python {

/// Adds _read_stopping_table, _target_rows and _target_points to the module.
void register_target(pybind11::module_& m);

}  // namespace tamsor::python
