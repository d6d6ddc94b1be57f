// tamsor._core's channel scan: every exit channel of a projectile on a target
// from a mass table, as tamsor-calc --scan computes it (calc::scan_of), into
// numpy columns: the channels, the lines, and the channels left out.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/channel_scan.h"
#include "calc/masses.h"
#include "channel_scan.h"
#include "report/result_columns.h"

namespace py = pybind11;

namespace tamsor::python {

namespace {

// Stands in the number columns for a value a channel or line does not have, so the columns stay
// plain doubles of full length.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Sets Python's error first, because error_already_set picks up the pending one when it is
// constructed. It needs the GIL, and it never returns, which is why callers may use their optional
// right after the check.
[[noreturn]] void raise(PyObject* kind, const std::string& message) {
  PyErr_SetString(kind, message.c_str());
  throw py::error_already_set();
}

// The dict keys are the JSON names from result_columns, so a column renamed there is renamed here
// too.
py::str key(result_columns::Id id) { return py::str(std::string(result_columns::column(id).json)); }

// Calls f(0) to f(n - 1) in order and writes into a fresh array. Indices go through it as doubles
// as well, so an n of 0 gives an empty column.
template <class F>
py::array_t<double> numbers(std::size_t n, F&& f) {
  py::array_t<double> a(static_cast<py::ssize_t>(n));
  double* d = a.mutable_data();
  for (std::size_t i = 0; i < n; ++i) d[i] = f(i);
  return a;
}

// The same for text, as a Python list. Each append makes a Python object, so the GIL must be held.
template <class F>
py::list texts(std::size_t n, F&& f) {
  py::list l;
  for (std::size_t i = 0; i < n; ++i) l.append(f(i));
  return l;
}

// The scan of `entrance` over the table file: (channels, lines, left out).
py::tuple scan(const std::string& entrance, const std::string& table_path, bool atomic,
               const std::vector<double>& energies, const std::vector<double>& levels,
               const std::vector<double>& angles, const std::vector<std::string>& ejectiles, bool all,
               bool by_energy) {
  calc::TableFile table;
  calc::MassError error;
  // The exception's type hangs on the message's wording: status 1 without "does not read" becomes
  // OSError, anything else ValueError. Rewording that message changes what Python callers catch.
  if (!calc::read_mass_table(table_path, table, error))
    raise(error.status == 1 && error.message.find("does not read") == std::string::npos ? PyExc_OSError
                                                                                       : PyExc_ValueError,
          error.message);
  std::string why;
  // Needs the table's nuclides, so it can only follow the reading of the table.
  const std::optional<calc::ScanEntrance> e = calc::read_scan_entrance(entrance, table.nuclides, why);
  if (!e) raise(PyExc_ValueError, why);
  ScanAsk ask;
  ask.energies = energies;
  ask.levels = levels;
  ask.angles = angles;
  ask.order = by_energy ? ScanOrder::energy_c : ScanOrder::q_value;
  calc::ScanResult r;
  std::optional<calc::Refusal> refused;
  {
    // Only the computation runs without the GIL. The refusal is carried out of this scope and
    // raised below, where the lock is held again.
    py::gil_scoped_release unlocked;
    refused = calc::scan_of(table, *e, ejectiles, all, atomic, ask, r);
  }
  // Here too the wording decides: a message containing "has no" becomes LookupError, any other
  // ValueError.
  if (refused)
    raise(refused->message.find("has no") != std::string::npos ? PyExc_LookupError : PyExc_ValueError,
          refused->message);

  using result_columns::Id;
  const auto& ch = r.scan.channels;
  // Goes from a channel's place in the scan to its candidate's notation through the stored index,
  // since the two lists need not share an order. The reference points into r.
  const auto& notation = [&](std::size_t k) -> const calc::ReactionNotation& {
    return r.candidates.notations[ch[k].candidate];
  };
  py::dict channels;
  channels[key(Id::channel)] = numbers(ch.size(), [](std::size_t k) { return static_cast<double>(k); });
  channels[key(Id::reaction)] = texts(ch.size(), [&](std::size_t k) { return notation(k).text; });
  channels[key(Id::ejectile)] = texts(ch.size(), [&](std::size_t k) { return notation(k).particles[slot_c].name; });
  channels[key(Id::residual)] = texts(ch.size(), [&](std::size_t k) { return notation(k).particles[slot_d].name; });
  channels[key(Id::q_ground)] = numbers(ch.size(), [&](std::size_t k) { return ch[k].ground.q; });
  // A threshold is given only for a negative Q: with Q = -1.5 the computed one is shown, with Q =
  // 0 or 2 the cell is NaN.
  channels[key(Id::threshold_ground)] =
      numbers(ch.size(), [&](std::size_t k) { return ch[k].ground.q < 0 ? ch[k].threshold : nan; });
  channels[key(Id::barrier_entrance_cm)] = numbers(ch.size(), [&](std::size_t k) { return ch[k].entrance.cm_mev; });
  channels[key(Id::barrier_entrance_lab)] = numbers(ch.size(), [&](std::size_t k) { return ch[k].entrance.lab_mev; });
  channels[key(Id::barrier_exit_cm)] = numbers(ch.size(), [&](std::size_t k) { return ch[k].exit.cm_mev; });

  const auto& ln = r.scan.lines;
  py::dict lines;
  // The row number in the channels dict, by which a line is joined to its channel.
  lines[key(Id::channel)] = numbers(ln.size(), [&](std::size_t i) { return static_cast<double>(ln[i].channel); });
  lines[key(Id::reaction)] = texts(ln.size(), [&](std::size_t i) { return notation(ln[i].channel).text; });
  lines[key(Id::energy)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].energy; });
  lines[key(Id::level_d)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].level; });
  lines[key(Id::q_value)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].q; });
  // Tests the line's own Q, not the ground-state Q of its channel, so the two threshold columns
  // can differ in where they are NaN.
  lines[key(Id::threshold)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].q < 0 ? ln[i].threshold : nan; });
  lines[key(Id::channel_open)] = texts(ln.size(), [&](std::size_t i) { return ln[i].open; });
  // A reached line shows its computed angle, or NaN if it has none. An unreached line shows the
  // angle asked for, if any: asked at 30 and not reached, it still reads 30, while its energy is
  // NaN.
  lines[key(Id::lab_angle_c)] = numbers(ln.size(), [&](std::size_t i) {
    const ScanLine& l = ln[i];
    return l.reached && l.v.lab_angle_c ? *l.v.lab_angle_c : l.angle && !l.reached ? *l.angle : nan;
  });
  lines[key(Id::branch_c)] = texts(ln.size(), [&](std::size_t i) {
    return ln[i].reached ? std::string(branch_name(ln[i].branch)) : std::string();
  });
  // The values in v are read only for reached lines; the others get NaN.
  lines[key(Id::cm_angle_c)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].reached ? ln[i].v.cm_angle_c : nan; });
  lines[key(Id::kinetic_c)] = numbers(ln.size(), [&](std::size_t i) { return ln[i].reached ? ln[i].v.t_c : nan; });
  lines[key(Id::note)] = texts(ln.size(), [&](std::size_t i) { return calc::scan_line_note(ln[i]); });

  py::list left;
  for (const calc::LeftOut& l : r.candidates.left_out) left.append(py::make_tuple(l.reaction, l.reason));
  return py::make_tuple(channels, lines, left, r.mass_source);
}

}  // namespace

void register_channel_scan(py::module_& m) {
  m.def("_scan_channels", &scan, py::arg("entrance"), py::arg("table_path"), py::arg("atomic"),
        py::arg("energies"), py::arg("levels"), py::arg("angles"), py::arg("ejectiles"), py::arg("all"),
        py::arg("by_energy"));
}

}  // namespace tamsor::python
