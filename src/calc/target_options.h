// The target, its layers, the stopping tables and the resolution of a
// tamsor-calc request, as typed: "CD2:0.5mg/cm2", "Al:0.5um:p_al.txt",
// "g4.G4table,units=MeV/um,density=1.06", "0.1%". Reading them is pure; the
// tables are read and the physics set up in target_setup.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace tamsor::calc {

/// The unit a thickness is typed in.
enum class ThicknessUnitTyped { mg_cm2, ug_cm2, um, mm };

/// A thickness as typed: "0.5mg/cm2", "500ug/cm2", "5um", "0.01mm".
struct ThicknessTyped {
  double value = 0;
  ThicknessUnitTyped unit = ThicknessUnitTyped::mg_cm2;
  bool is_length() const { return unit == ThicknessUnitTyped::um || unit == ThicknessUnitTyped::mm; }
};

/// A stopping table named on the command line with what its file may not
/// state: FILE[,units=U][,energy=U][,density=D][,ion=NUCLIDE][,method=N].
struct TableArgument {
  std::string option;  ///< "--stopping-c", "--layer", for messages
  std::string path;
  std::string units, energy_unit, ion;  ///< empty: not given
  std::optional<double> density_g_cm3;
  std::optional<int> lise_method;
};

/// A slab of matter: the target, or a layer a particle crosses after it.
struct SlabArgument {
  std::string material;
  ThicknessTyped thickness;
  std::optional<double> density_g_cm3;
  std::optional<TableArgument> table;  ///< a layer's own table; the target's come per particle
};

/// An energy width as typed: a fraction of the energy ("0.1%") or in MeV.
struct WidthTyped {
  double value = 0;
  bool relative = false;  ///< value is a fraction (0.001 for "0.1%")
  double of(double energy_mev) const { return relative ? value * energy_mev : value; }
};

/// The energy straggling asked for: Bohr's from each layer's electrons (the
/// default: the spread of the energy loss itself), SRIM's longitudinal range
/// straggling turned into an energy width (which carries more than the spread
/// of the loss: several times Bohr's), or `automatic`, SRIM's where a table
/// has its column and Bohr's elsewhere.
enum class StragglingChoice { automatic, bohr, srim };

/// Everything of a request about the target, as read from the command line.
struct TargetRequest {
  std::optional<SlabArgument> target;
  double tilt_deg = 0;
  double depth = 0.5;  ///< fraction of the thickness from the beam's entrance face
  std::optional<TableArgument> table_a, table_c, table_d;
  std::vector<SlabArgument> layers_c, layers_d;
  StragglingChoice straggling = StragglingChoice::bohr;
  bool straggling_given = false;  ///< --straggling on the command line
  bool extrapolate = false;
  bool resolution = false;
  std::optional<WidthTyped> beam_spread, energy_resolution;
  std::optional<double> divergence_deg, angle_resolution_deg;
  /// Whether any option of the target was given (the target itself or not).
  bool any_given() const;
};

/// The texts of the target options, as CLI11 fills them.
struct TargetOptionTexts {
  std::string target, depth, straggling, beam_spread, energy_resolution;
  std::string stopping_a, stopping_c, stopping_d;
  std::vector<std::string> layers_c, layers_d;
  std::optional<double> tilt, divergence, angle_resolution;
  bool extrapolate = false, resolution = false;
};

/// Adds the target options to the command line.
void add_target_options(CLI::App& app, TargetOptionTexts& texts);

/// The texts read into the request; a message naming the option otherwise.
std::optional<std::string> read_target_options(const TargetOptionTexts& texts, TargetRequest& out);

/// The pieces of the forms, each with its message (without the option's name).
std::optional<std::string> read_thickness(std::string_view text, ThicknessTyped& out);
std::optional<std::string> read_density(std::string_view text, double& out);
std::optional<std::string> read_table_argument(std::string_view text, TableArgument& out);
/// MATERIAL:THICKNESS[:DENSITY] (a target), MATERIAL:THICKNESS:TABLE[:DENSITY] (a layer).
std::optional<std::string> read_slab(std::string_view text, bool with_table, SlabArgument& out);
std::optional<std::string> read_depth(std::string_view text, double& out);
std::optional<std::string> read_width(std::string_view text, WidthTyped& out);

}  // namespace tamsor::calc
