// The channel scan's registration in tamsor._core (python/channel_scan.cc).
#pragma once

#include <pybind11/pybind11.h>

namespace tamsor::python {

/// Adds _scan_channels to the module.
void register_channel_scan(pybind11::module_& m);

}  // namespace tamsor::python
