// Kinematic curves through gnuplot: for each reaction of a results file a pair
// of panels, the kinetic energy of C against its lab angle and that of D against
// its lab angle, one curve per level of D and projectile energy, the forward and
// backward branches of each particle inside its cone drawn apart and joined at
// the cone edge. The gnuplot script and its data stay next to the pictures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/cone.h"
#include "export/results_reader.h"
#include "io/output_target.h"

namespace tamsor::xport {

enum class PictureKind { png, svg, pdf };

/// The kind of picture a file name asks for, by its extension (.png, .svg or
/// .pdf, in any letter case); nothing for any other name.
std::optional<PictureKind> picture_kind(std::string_view path);

/// The reaction and its particles as a physicist names them, taken from a
/// reaction title "  7Li(  1H ,  1 n)  7Be     2012 nuclear masses,".
struct ReactionLabels {
  std::string reaction;  // "7Li(p,n)7Be"; the title with single blanks when it cannot be taken apart
  std::string masses;    // what follows the reaction, without the trailing comma: "2012 nuclear masses"
  std::string c = "C";   // "n", "p", "d", "t", "γ", or mass number and symbol: "13N"
  std::string d = "D";   // "7Be"
  /// The picture title: "7Li(p,n)7Be   (2012 nuclear masses)".
  std::string heading() const;
};
ReactionLabels reaction_labels(std::string_view title);

/// The files of one plot of the reactions `numbers`: the pictures, the gnuplot
/// script (extension .gp) and the data (extension .dat), in the directory of
/// `picture`. PNG and SVG: one picture per reaction, "NAME-2.png" for reaction
/// 2 of the results file, when there are several; `picture` itself for one.
/// PDF: `picture` alone, one page per reaction.
struct PlotFiles {
  std::vector<std::string> pictures;
  std::string script;
  std::string data;
};
PlotFiles plot_files(const std::string& picture, const std::vector<int>& numbers);

/// One point of a curve: c.m. angle and lab angle of the particle (degrees) and
/// its kinetic energy (MeV), as text; "?" where a value cannot be plotted.
struct Point {
  std::string cm_angle, lab_angle, energy;
};

/// One branch of one particle on one curve: the points in the order of the
/// particle's c.m. angle.
struct DataSet {
  Particle particle = Particle::c;
  Branch branch = Branch::single;  // unknown is drawn as single
  std::vector<Point> points;
  int index = 0;  // gnuplot index in the data file, from 0
};

/// One level of D and projectile energy of one reaction: the blocks of one head.
struct Curve {
  std::string key;      // head_key() of its blocks
  int first_block = 0;  // number of its first block in the file
  std::string energy;   // incident_energy(): "1.9000" as printed, "10001.000" from W
  std::string level;    // as printed ("4.43900", "0" for a block without the excited-state record)
  bool level_record = false;  // the head has the excited-state record
  std::string mass_d;   // rest energy of D as printed, with the level energy
  double energy_value = 0.0, level_value = 0.0;
  std::string label;          // key title
  std::vector<DataSet> sets;  // C then D, forward (or single) before backward
};

/// The panels of one reaction.
struct ReactionPlot {
  int number = 1;  // reaction number in the results file, from 1
  ReactionLabels labels;
  std::vector<Curve> curves;
  bool colour_scale = false;     // more than ten curves: colour by energy (or level), no key
  bool scale_by_level = false;   // the energy is the same on every curve
};

/// Curves beyond which the curves are coloured on a colour scale.
inline constexpr int max_key_curves = 10;

/// The plots of the reactions of `results` that have result rows, numbered as
/// in `reactions(results)` (or all of them `number`ed `only` when `only` > 0,
/// for a file already cut to one reaction). Blocks with the same head (a second
/// angle set of the same level and energy) join one curve; blocks whose heads
/// differ anywhere stay apart. Each key names the energy to the digits the head
/// carries and the level; curves that would still read alike get the mass of D
/// and then their first block number. Where a curve has rows on
/// both sides of a particle's cone edge, the edge point computed from the head
/// ends the forward set and begins the backward set, so that the two branches
/// meet. What gnuplot cannot draw is left out: a branch without a row of finite
/// lab angle and kinetic energy, a curve with no such row for C or D, and a
/// reaction with no curve left; each is told in `left_out` (when given), one
/// line each.
std::vector<ReactionPlot> build_plots(const ResultsFile& results, int only = 0,
                                      std::vector<std::string>* left_out = nullptr);

/// The gnuplot data of `plots`: one data set (separated by two empty lines)
/// per curve, particle and branch; columns c.m. angle, lab angle, kinetic
/// energy, incident lab energy, level energy. Sets the `index` of each set.
std::string plot_data(std::vector<ReactionPlot>& plots, const std::string& source);

/// The gnuplot script that draws the data file `data_name` into `picture_names`
/// (one per plot, or one for all pages of a PDF; names relative to the
/// script's directory).
std::string plot_script(const std::vector<ReactionPlot>& plots, PictureKind kind,
                        const std::vector<std::string>& picture_names,
                        const std::string& data_name, const std::string& source);

/// Runs gnuplot in the directory `dir` on the script `script`, given on its
/// standard input, without a shell; `script_name` names it in messages.
/// Returns false with a message when gnuplot cannot be started or fails, and
/// when it says anything on its standard error (a warning such as a data file
/// it could not open comes with status 0 and a picture that lacks those
/// curves) but that an autoscaled axis of a single value was widened: the
/// message quotes gnuplot's line. gnuplot runs with a UTF-8
/// character type (LC_ALL=C.UTF-8), as its script is UTF-8.
bool run_gnuplot(const std::string& dir, const std::string& script, const std::string& script_name,
                 std::string& error);

/// What keeps a picture of `kind` in the file `path` from being whole: ""
/// when it begins with the signature of its kind and ends as a whole file of
/// that kind ends (PNG: the IEND chunk; SVG: "</svg>"; PDF: "%%EOF"), else
/// what is missing. A program that draws into a full disk can end without
/// saying so and leave the picture cut.
std::string picture_problem(PictureKind kind, const std::string& path);

/// The output files of one plot, open under temporary names until the commit.
struct PlotTargets {
  OutputTarget data, script;
  std::vector<OutputTarget> pictures;
  /// Every target, for commit_outputs.
  std::vector<OutputTarget*> all();
};

/// Opens every file of `files` (the picture's folder, kind and writability
/// checked before anything is written); each must be a regular file or a new
/// name, and none of `inputs`.
bool open_plot_targets(const PlotFiles& files, const std::vector<RunInput>& inputs,
                       PlotTargets& targets, OutputError& error);

/// Writes script and data into `targets`, runs gnuplot on pictures under their
/// temporary names and checks that each is whole. Commits nothing: the caller
/// commits the targets with its other outputs. `source` names the results
/// file in the script's comments.
bool draw_plot(std::vector<ReactionPlot> plots, const PlotFiles& files, PlotTargets& targets,
               const std::string& source, std::string& error);

/// open_plot_targets, draw_plot and the commit of the targets.
bool make_plot(std::vector<ReactionPlot> plots, const PlotFiles& files,
               const std::string& source, std::string& error);

}  // namespace tamsor::xport
