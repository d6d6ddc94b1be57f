/*
 * Turns the arguments into one export run: options are parsed, the results file is read whole into
 * memory, and its tables go out as CSV, as plots or both. Each stage ends the run with a message
 * and an exit status when it fails, so later stages can rely on what earlier ones checked. The
 * order carries the guarantees: names are compared before any output is opened, outputs are opened
 * before any is filled, and files are put in place together before the standard output gets a
 * byte. The stages share the parsed options, the results and one output failure record.
 */
#include "export/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>

#include "export/csv_export.h"
#include "export/plot_export.h"
#include "export/results_reader.h"
#include "io/output_target.h"

namespace tamsor::xport {

namespace fs = std::filesystem;

// The default input name and the three exit statuses appear here as plain text, not built from
// Options::input or the exit_ constants, so a change to either must be carried over by hand.
// Adjacent literals join into one string, which is why each line needs its own line end.
std::string usage_text() {
  return "Usage: tamsor-export [--csv FILE] [--plot FILE.png|FILE.svg|FILE.pdf]\n"
         "                     [--reaction N] [RESULTS]\n"
         "\n"
         "Reads RESULTS, a results file written by tamsor (default tamsout.txt), and\n"
         "writes its result tables as CSV and as kinematic plots.\n"
         "\n"
         "  --csv FILE     one CSV line (RFC 4180) per result row, with a header line;\n"
         "                 FILE - is the standard output\n"
         "  --plot FILE    kinetic energy against lab angle of C and of D through gnuplot,\n"
         "                 a pair of panels for each reaction (each reaction title) of\n"
         "                 the file. PNG and SVG: one picture per reaction, numbered as\n"
         "                 the reactions of the file (li7pn-1.png, li7pn-2.png, ...), or\n"
         "                 FILE itself when there is one reaction to draw. PDF: one page\n"
         "                 per reaction in FILE. The gnuplot script (.gp) and its data\n"
         "                 (.dat) are kept next to the pictures.\n"
         "  --reaction N   only reaction N (1, 2, ... in the order the reactions first\n"
         "                 appear in the file) in the CSV and the plot\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Without --csv and --plot the CSV goes to the standard output.\n"
         "\n"
         "No line of RESULTS is read beyond the longest record of a results file (78\n"
         "characters and a CR): a longer line, or a device that never ends its line,\n"
         "is refused at that line.\n"
         "A results file that a killed run or a full disk cut short is refused where\n"
         "that can be told: a last line without its line end (tamsor ends every line),\n"
         "a block cut within its head or column headings, or a last block without a\n"
         "row. A file cut right after a row cannot be told from a whole one; tamsor\n"
         "itself writes every block in one piece and says when a write failed.\n"
         "\n"
         "CSV columns: block, reaction, level energy of D, rest energy of D, incident\n"
         "lab energy, incident lab energy to the head's digits, incident lab momentum,\n"
         "Q-value, cone half angle of C, cone half angle of D, branch_C, c.m. angle,\n"
         "lab angle, kinetic energy and Jacobian factor of C, branch_D, lab angle,\n"
         "kinetic energy and Jacobian factor of D (degrees, MeV, MeV/c).\n"
         "Numbers are passed on as tamsor printed them; fields printed as asterisks\n"
         "are exported empty, with a warning.\n"
         "The rest energy of D includes the level energy: it tells a level below\n"
         "0.316 keV, which has no excited-state record (level 0), from the ground state.\n"
         "The incident lab energy to the head's digits is given for every block: the\n"
         "printed energy below 10000 MeV; from 10000 MeV on, where the head prints it\n"
         "as 1.000E+04, T = (W^2 - m_A^2 - m_B^2) / (2 m_B) - m_A from the c.m. total\n"
         "energy W (or from S = W^2 where W cannot be read), with the decimals that\n"
         "the rounding of the head allows (10001.000 for p on 12C at 10001 MeV).\n"
         "\n"
         "Cones and branches. A particle X (C or D) is held in a forward cone when the\n"
         "c.m. system moves faster than X moves in it. From the head of each block:\n"
         "  sin(half angle) = (p*_CD / m_X) / (p*_AB / m_B)\n"
         "and the cone edge lies at the c.m. angle of X where\n"
         "  cos(theta*_X) = -(p*_CD / E*_X) / (p*_AB / E*_B),\n"
         "the c.m. angle of D being 180 degrees minus that of C. The head prints the\n"
         "c.m. momenta with 4 decimals (MeV/c) and the rest masses with 7, so the sine\n"
         "is known to a relative 0.00005/p*_CD + 0.00005/p*_AB and the half angle to\n"
         "tan(half angle) times that, in radians: 0.0006 degrees for the neutrons of\n"
         "7Li(p,n) at 1.9 MeV (p* = 5.2556 MeV/c), less than 0.000001 degrees for\n"
         "133Sn in 132Sn(d,p) at 1320 MeV; worst close to 90 degrees. Each half angle\n"
         "is given with the decimals that precision allows (at most 3); the column is\n"
         "empty where that particle has no cone (a photon never has one).\n"
         "branch_C and branch_D are forward or backward by the side of the cone edge\n"
         "the row's c.m. angle lies on (a row closer to the edge than the head can\n"
         "tell goes by the sign of its Jacobian factor), single where that particle\n"
         "has no cone, and empty where the head or the c.m. angle cannot be read.\n"
         "\n"
         "Jacobian factors. J = dOmega_lab/dOmega_cm, the laboratory solid angle per\n"
         "c.m. solid angle, so that a c.m. cross section gives the laboratory one as\n"
         "  sigma_lab = sigma_cm / |J|,\n"
         "summed over both branches inside a cone (both c.m. angles that lead to the\n"
         "same lab angle). J of C is negative on its backward branch. J of D follows\n"
         "D's own branches: it is negative on the backward branch of D, for example for\n"
         "the forward neutrons of 7Li(p,n) near threshold, whose 7Be never goes beyond\n"
         "5.77 degrees; it is absent (empty) where D is at rest in the laboratory.\n"
         "\n"
         "Plots. Each level of D and projectile energy of a reaction is one curve:\n"
         "blocks whose heads print the same incident energy and momentum, W, S and\n"
         "mass of D join one curve (a second angle set), all others stay apart.\n"
         "The keys give the energy to the head's digits, as the CSV does.\n"
         "Solid lines and filled points: forward branch, or the only one; dashed lines\n"
         "and open points: backward branch. The two branches of a particle meet at its\n"
         "cone edge, a point worked out from the head. Up to 10 curves have a colour\n"
         "and point shape each and a key; more are coloured on a colour scale by the\n"
         "incident energy (by the level energy when all share one energy).\n"
         "Smooth curves come from a dense set of c.m. angles. At tamsor's angle\n"
         "questions answer\n"
         "  Number of angles, NEGATIVE if C.M.:                    -181\n"
         "  INPUT of ANGLE values: LINE-BY-LINE   or ...           (empty line)\n"
         "  Constant SPACING options: COSINE= 2, DEFAULT= degrees: (empty line)\n"
         "  Enter MIN. and MAX. angle of RANGE, ...                0,180\n"
         "for the c.m. angles 0, 1, ..., 180 degrees of C (at most 200 angles).\n"
         "\n"
         "Output files. Each file is written under a temporary name in its folder and\n"
         "renamed over its name only when it is whole (a picture is checked first); the\n"
         "CSV and the plot's files replace older ones together or not at all, and a run\n"
         "that fails leaves the older files. A device, a pipe or /dev/stdout is written\n"
         "in place. The results file is never an output. The CSV for the standard\n"
         "output (--csv - or no option) comes last, after every file is in place: a run\n"
         "that fails before writes nothing there.\n"
         "\n"
         "Exit status: 0 done, 1 unreadable or malformed input or an output that\n"
         "could not be written, 2 bad usage.\n";
}

namespace {

// An argument that is an option and not the value of the one before it: "-"
// alone is the standard output.
bool looks_like_an_option(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

}  // namespace

// TAMSOR_VERSION has to expand to a string literal, since it is joined with its neighbours at
// compile time.
std::string version_text() { return "tamsor-export (tamsor) " TAMSOR_VERSION "\n"; }

// Goes through the arguments once, left to right, and stops at the first bad one. On failure the
// options may be partly filled, so a caller should use only the message; on success the message is
// left as it was.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  o = Options{};
  // The input name starts with a default, so its content cannot tell whether a name was given;
  // this flag does, and it makes a second name an error.
  bool input_given = false;
  // Once "--" has been seen every later argument is a file name, so "-- --csv" reads a results
  // file called "--csv".
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_end && a == "--") {
      options_end = true;
      continue;
    }
    // Parsing goes on after --help and --version, so "--help --bogus" is still bad usage instead
    // of showing the help.
    if (!options_end && a == "--help") {
      o.help = true;
      continue;
    }
    if (!options_end && a == "--version") {
      o.version = true;
      continue;
    }
    // The prefix test catches "--csv", "--csv=FILE" and also "--csvx"; the branches below tell
    // them apart, and the last ends as an unknown option.
    if (!options_end && (a.rfind("--csv", 0) == 0 || a.rfind("--plot", 0) == 0)) {
      bool csv = a.rfind("--csv", 0) == 0;
      std::string name = csv ? "--csv" : "--plot";
      std::string value;
      if (a == name) {
        if (i + 1 >= args.size()) {
          error = "option " + name + " needs a file name";
          return false;
        }
        // "--csv --plot" is refused here instead of writing a file called "--plot", while "--csv
        // -" passes because a lone dash does not count as an option.
        if (looks_like_an_option(args[i + 1])) {
          error = "option " + name + " needs a file name, not the option '" + args[i + 1] +
                  "' (a file whose name begins with '-': " + name + " ./" + args[i + 1] + ")";
          return false;
        }
        // Moves the loop index past the value, which would otherwise be taken on the next turn as
        // the results file.
        value = args[++i];
      } else if (a.size() > name.size() && a[name.size()] == '=') {
        // The value after '=' is not tested for a leading dash, so "--csv=-x" names the file "-x"
        // and "--csv=-" is the standard output.
        value = a.substr(name.size() + 1);
      } else {
        error = "unknown option '" + a + "'";
        return false;
      }
      // Reached with an empty value by "--csv=" and by an empty argument after "--csv".
      if (value.empty()) {
        error = "option " + name + " needs a file name";
        return false;
      }
      // The flag is kept apart from the name because run() decides by the flag which outputs were
      // asked for.
      bool& given = csv ? o.csv_given : o.plot_given;
      if (given) {
        error = "option " + name + " given twice";
        return false;
      }
      given = true;
      (csv ? o.csv : o.plot) = value;
      continue;
    }
    if (!options_end && a.rfind("--reaction", 0) == 0) {
      std::string value;
      if (a == "--reaction") {
        if (i + 1 >= args.size() || looks_like_an_option(args[i + 1])) {
          error = "option --reaction needs a reaction number";
          if (i + 1 < args.size()) error += ", not the option '" + args[i + 1] + "'";
          return false;
        }
        // A negative number never gets this far: "-1" looks like an option and is refused above. A
        // lone "-" does, and fails the digit test below.
        value = args[++i];
      } else if (a[10] == '=') {
        // The 11 characters skipped are "--reaction" and the equals sign.
        value = a.substr(11);
      } else {
        error = "unknown option '" + a + "'";
        return false;
      }
      // Zero can stand for "not given yet" because the range check below never lets a value under
      // 1 through.
      if (o.reaction != 0) {
        error = "option --reaction given twice";
        return false;
      }
      // At most six digits, so the largest value is 999999, which fits an int and keeps std::stoi
      // from throwing. Signs and blanks are refused with the letters, and so is "0000001" for its
      // length.
      bool digits = !value.empty() && value.size() <= 6 &&
                    value.find_first_not_of("0123456789") == std::string::npos;
      o.reaction = digits ? std::stoi(value) : 0;
      if (o.reaction < 1) {
        error = "the reaction number must be 1, 2, ...: '" + value + "'";
        return false;
      }
      continue;
    }
    // A lone "-" is not caught here and becomes the input name, which run() looks up as an
    // ordinary path, not as the standard input.
    if (!options_end && a.size() > 1 && a[0] == '-') {
      error = "unknown option '" + a + "'";
      return false;
    }
    if (input_given) {
      error = "only one results file can be read, got '" + o.input + "' and '" + a + "'";
      return false;
    }
    if (a.empty()) {
      error = "the results file name is empty";
      return false;
    }
    o.input = a;
    input_given = true;
  }
  // Checked after the loop, so a bad argument anywhere on the line is reported before a bad plot
  // name.
  if (o.plot_given) {
    if (!picture_kind(o.plot)) {
      error = "the plot file must end in .png, .svg or .pdf: '" + o.plot + "'";
      return false;
    }
    if (o.plot.find_first_of("\n\r") != std::string::npos) {
      error = "the plot file name must not hold a line break";
      return false;
    }
  }
  return true;
}

// Device and inode see through links: two hard links to one file compare equal though their paths
// differ.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  bool ea = stat(a.c_str(), &sa) == 0, eb = stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A file that exists and one that does not cannot be the same.
  if (ea != eb) return false;
  std::error_code ec1, ec2;
  // Neither file exists yet, but their folders may. weakly_canonical resolves the part of the path
  // that exists, so "link/out.csv" and "dir/out.csv" are found equal when link points to dir.
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ec1), ec1);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, ec2), ec2);
  // When a path cannot be resolved the comparison falls back to the text of the absolute paths
  // with "." and ".." folded, which does not follow links.
  if (ec1 || ec2) return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
  return pa == pb;
}

namespace {

const char* const prog = "tamsor-export: ";

// Returns the status as well as printing, so that callers can report and leave in one statement;
// the failure helpers below work the same way.
int usage_error(std::ostream& err, const std::string& message) {
  err << prog << message << "\n"
      << "Try 'tamsor-export --help' for more information.\n";
  return exit_usage;
}

// A write to the standard output that failed; `e` is its errno (0 when the
// stream did not keep it).
int stream_failure(std::ostream& err, const std::string& what, int e) {
  // EIO stands in for a missing errno, since strerror(0) would describe a success.
  err << prog << "cannot write " << what << " to the standard output: "
      << std::strerror(e != 0 ? e : EIO) << "\n";
  return exit_failure;
}

int output_failure(std::ostream& err, const OutputError& e) {
  // An output that turns out to be an input is a mistake in the arguments, so it gets the usage
  // status; other output errors get the failure status.
  if (e.kind == OutputError::Kind::is_an_input) return usage_error(err, e.message);
  err << prog << e.message << "\n";
  return exit_failure;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  std::string error;
  if (!parse_options(args, o, error)) return usage_error(err, error);
  // Answered before the input is looked at, so both work without a results file. With both options
  // given the help is shown.
  if (o.help || o.version) {
    // Cleared so that an errno left by an earlier call is not reported as the reason for a failed
    // write.
    errno = 0;
    out << (o.help ? usage_text() : version_text());
    out.flush();
    if (!out) return stream_failure(err, o.help ? "the help text" : "the version", errno);
    return exit_ok;
  }

  // With --plot alone this is false and no CSV is written at all; with neither option, or with
  // "--csv -", it is true.
  bool csv_to_stdout = (!o.csv_given && !o.plot_given) || (o.csv_given && o.csv == "-");

  struct stat st;
  if (stat(o.input.c_str(), &st) != 0) {
    err << prog << "cannot read '" << o.input << "': " << std::strerror(errno) << "\n";
    return exit_failure;
  }
  // Caught by name because opening a directory as a stream can succeed on some systems and fail
  // only at the first read.
  if (S_ISDIR(st.st_mode)) {
    err << prog << "cannot read '" << o.input << "': " << std::strerror(EISDIR) << "\n";
    return exit_failure;
  }

  ResultsFile results;
  {
    std::ifstream in(o.input, std::ios::binary);
    if (!in) {
      err << prog << "cannot read '" << o.input << "': " << std::strerror(errno) << "\n";
      return exit_failure;
    }
    ReadError e;
    bool ok = read_results(in, results, e);
    // Tested before the parser's verdict: a device error in mid-file would otherwise be reported
    // as a malformed results file.
    if (in.bad()) {
      err << prog << "cannot read '" << o.input << "': " << std::strerror(errno) << "\n";
      return exit_failure;
    }
    if (!ok) {
      err << prog << o.input;
      if (e.line > 0) err << ':' << e.line;
      err << ": " << e.message << "\n";
      return exit_failure;
    }
  }
  if (o.reaction > 0) {
    // Counted on the whole file, before narrowing: with two reactions in it, "--reaction 3" is bad
    // usage.
    int count = static_cast<int>(reactions(results).size());
    if (o.reaction > count)
      return usage_error(err, "--reaction " + std::to_string(o.reaction) + ": '" + o.input +
                                  "' holds " + std::to_string(count) +
                                  (count == 1 ? " reaction" : " reactions"));
    // From here on the warnings, the plots and the CSV all draw on the narrowed results.
    results = only_reaction(results, o.reaction);
  }

  // Every file this run would write, none of which may be the results file or
  // another of them; checked before anything is written.
  std::vector<ReactionPlot> plots;
  PlotFiles plot_names;
  std::vector<std::pair<std::string, std::string>> outputs;  // what, path
  // "-" is kept off the list, as it names no file to compare.
  if (o.csv_given && o.csv != "-") outputs.push_back({"the CSV file", o.csv});
  std::vector<std::string> left_out;
  if (o.plot_given) {
    plots = build_plots(results, o.reaction, &left_out);
    std::vector<int> numbers;
    for (const ReactionPlot& p : plots) numbers.push_back(p.number);
    // The picture names depend on which reactions can be drawn, so the plots are built before the
    // names can be compared.
    plot_names = plot_files(o.plot, numbers);
    for (const std::string& p : plot_names.pictures) outputs.push_back({"the picture", p});
    outputs.push_back({"the gnuplot script", plot_names.script});
    outputs.push_back({"the gnuplot data", plot_names.data});
  }
  // Each path is compared with the input and with the outputs before it, which covers every pair
  // once. This also finds a CSV name that equals the script or data name derived from the plot
  // name.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (same_file(outputs[i].second, o.input))
      return usage_error(err, "refusing to overwrite the results file '" + o.input + "' with " +
                                  outputs[i].first);
    for (std::size_t j = 0; j < i; ++j)
      if (same_file(outputs[i].second, outputs[j].second))
        return usage_error(err, outputs[j].first + " and " + outputs[i].first +
                                    " would be the same file '" + outputs[i].second + "'");
  }
  // Printed after the name checks, so a usage error is not buried under warnings about the data.
  for (const Warning& w : results.warnings)
    err << prog << o.input << ':' << w.line << ": warning: " << w.message << "\n";
  for (const std::string& n : left_out) err << prog << "note: " << n << "\n";
  // A plot asked for with nothing to draw is a failure before anything is
  // written, rather than a picture without curves.
  if (o.plot_given && plots.empty()) {
    err << prog << "nothing to plot: no result row of '" << o.input << "'"
        << (o.reaction > 0 ? " in reaction " + std::to_string(o.reaction) : std::string())
        << " has a finite lab angle and kinetic energy of C or D; no picture is made, and no "
           "file is written\n";
    return exit_failure;
  }

  // Every output open before anything is written: a folder that is not
  // there or cannot be written stops the run with nothing changed.
  const std::vector<RunInput> inputs{{"the results file", o.input}};
  OutputError failure;
  // Stays unopened when the CSV goes to the standard output or is not wanted.
  OutputTarget csv_file;
  if (o.csv_given && o.csv != "-") {
    csv_file = open_output(o.csv, inputs, failure);
    if (failure) return output_failure(err, failure);
  }
  PlotTargets plot_targets;
  if (o.plot_given && !open_plot_targets(plot_names, inputs, plot_targets, failure))
    return output_failure(err, failure);

  // The picture first, drawn and checked under its temporary name; then the
  // CSV file; then every file under its name, all or none; the standard
  // output last, so that a run that fails before has written nothing there.
  if (o.plot_given && !draw_plot(plots, plot_names, plot_targets, o.input, error)) {
    err << prog << error << "\n";
    return exit_failure;
  }
  if (o.csv_given && !csv_to_stdout) {
    write_csv(csv_file.stream(), results);
    // The flush brings out a write error, such as a full disk, while the older files are still in
    // place.
    if (!csv_file.flush(failure)) return output_failure(err, failure);
  }
  // The CSV and the plot's files replace older ones together, or none does.
  std::vector<OutputTarget*> targets = plot_targets.all();
  // Added even when no CSV file was opened, so commit_outputs must accept an unopened target, and
  // an otherwise empty list when there is no plot.
  targets.push_back(&csv_file);
  if (!commit_outputs(targets, failure)) return output_failure(err, failure);
  if (csv_to_stdout) {
    errno = 0;
    write_csv(out, results);
    // Without the flush, bytes still in the buffer could fail after the status was already
    // decided.
    out.flush();
    if (!out) return stream_failure(err, "the CSV", errno);
  }
  return exit_ok;
}

}  // namespace tamsor::xport
