// Kinematic curves through gnuplot: the kinetic energy of C against its lab
// angle and that of D against its lab angle, one curve per reaction, level of D
// and projectile energy, the forward and backward solutions inside a cone drawn
// apart. The gnuplot script and its data stay next to the picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/results_reader.h"

namespace tamsor::xport {

enum class PictureKind { png, svg, pdf };

/// The kind of picture a file name asks for, by its extension (.png, .svg or
/// .pdf, in any letter case); nothing for any other name.
std::optional<PictureKind> picture_kind(std::string_view path);

/// The three files of one plot: the picture, the gnuplot script (extension
/// .gp) and the data (extension .dat), in the picture's directory.
struct PlotFiles {
  std::string picture;
  std::string script;
  std::string data;
};
PlotFiles plot_files(const std::string& picture);

/// The gnuplot data: one data set (separated by two empty lines) per curve and
/// branch, rows ordered by the c.m. angle of C; columns c.m. angle of C, lab
/// angle of C, kinetic energy of C, lab angle of D, kinetic energy of D; "?"
/// where a value cannot be plotted. `labels` receives one key title per set
/// and `colours` the curve number (from 1) of each set, `backward` whether the
/// set is a backward branch.
struct DataSet {
  std::string label;
  int curve = 1;
  bool backward = false;
};
std::string plot_data(const ResultsFile& results, const std::string& source,
                      std::vector<DataSet>& sets);

/// The gnuplot script that draws the data file `data_name` into `picture_name`
/// (both names relative to the script's directory).
std::string plot_script(const ResultsFile& results, const std::vector<DataSet>& sets,
                        PictureKind kind, const std::string& picture_name,
                        const std::string& data_name, const std::string& source);

/// Runs "gnuplot ./SCRIPT" in the directory `dir`, without a shell. Returns
/// false with a message when gnuplot cannot be started or fails.
bool run_gnuplot(const std::string& dir, const std::string& script_name, std::string& error);

/// Writes script and data next to `picture` and runs gnuplot. `source` names
/// the results file in the script's comments.
bool make_plot(const ResultsFile& results, const std::string& picture, const std::string& source,
               std::string& error);

}  // namespace tamsor::xport
