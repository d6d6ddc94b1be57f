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

namespace tamsor::xport {

namespace fs = std::filesystem;

std::string usage_text() {
  return "Usage: tamsor-export [--csv FILE] [--plot FILE.png|FILE.svg|FILE.pdf] [RESULTS]\n"
         "\n"
         "Reads RESULTS, a results file written by tamsor (default tamsout.txt), and\n"
         "writes its result tables as CSV and as kinematic plots.\n"
         "\n"
         "  --csv FILE    one CSV line (RFC 4180) per result row, with a header line;\n"
         "                FILE - is the standard output\n"
         "  --plot FILE   kinetic energy against lab angle of C and of D through gnuplot;\n"
         "                the picture kind follows the extension, and the gnuplot script\n"
         "                (.gp) and its data (.dat) are kept next to the picture\n"
         "  --help        show this text\n"
         "\n"
         "Without --csv and --plot the CSV goes to the standard output.\n"
         "Fields printed as asterisks are exported empty, with a warning.\n"
         "Exit status: 0 done, 1 unreadable or malformed input or an output that\n"
         "could not be written, 2 bad usage.\n";
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  o = Options{};
  bool input_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_end && a == "--") {
      options_end = true;
      continue;
    }
    if (!options_end && a == "--help") {
      o.help = true;
      continue;
    }
    if (!options_end && (a.rfind("--csv", 0) == 0 || a.rfind("--plot", 0) == 0)) {
      bool csv = a.rfind("--csv", 0) == 0;
      std::string name = csv ? "--csv" : "--plot";
      std::string value;
      if (a == name) {
        if (i + 1 >= args.size()) {
          error = "option " + name + " needs a file name";
          return false;
        }
        value = args[++i];
      } else if (a.size() > name.size() && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
      } else {
        error = "unknown option '" + a + "'";
        return false;
      }
      if (value.empty()) {
        error = "option " + name + " needs a file name";
        return false;
      }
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
        if (i + 1 >= args.size()) {
          error = "option --reaction needs a reaction number";
          return false;
        }
        value = args[++i];
      } else if (a[10] == '=') {
        value = a.substr(11);
      } else {
        error = "unknown option '" + a + "'";
        return false;
      }
      if (o.reaction != 0) {
        error = "option --reaction given twice";
        return false;
      }
      bool digits = !value.empty() && value.size() <= 6 &&
                    value.find_first_not_of("0123456789") == std::string::npos;
      o.reaction = digits ? std::stoi(value) : 0;
      if (o.reaction < 1) {
        error = "the reaction number must be 1, 2, ...: '" + value + "'";
        return false;
      }
      continue;
    }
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

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  bool ea = stat(a.c_str(), &sa) == 0, eb = stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea != eb) return false;
  std::error_code ec1, ec2;
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ec1), ec1);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, ec2), ec2);
  if (ec1 || ec2) return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
  return pa == pb;
}

namespace {

const char* const prog = "tamsor-export: ";

int usage_error(std::ostream& err, const std::string& message) {
  err << prog << message << "\n"
      << "Try 'tamsor-export --help' for more information.\n";
  return exit_usage;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  std::string error;
  if (!parse_options(args, o, error)) return usage_error(err, error);
  if (o.help) {
    out << usage_text();
    return exit_ok;
  }

  bool csv_to_stdout = (!o.csv_given && !o.plot_given) || (o.csv_given && o.csv == "-");

  struct stat st;
  if (stat(o.input.c_str(), &st) != 0) {
    err << prog << "cannot read '" << o.input << "': " << std::strerror(errno) << "\n";
    return exit_failure;
  }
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
    int count = static_cast<int>(reactions(results).size());
    if (o.reaction > count)
      return usage_error(err, "--reaction " + std::to_string(o.reaction) + ": '" + o.input +
                                  "' holds " + std::to_string(count) +
                                  (count == 1 ? " reaction" : " reactions"));
    results = only_reaction(results, o.reaction);
  }

  // Every file this run would write, none of which may be the results file or
  // another of them; checked before anything is written.
  std::vector<ReactionPlot> plots;
  PlotFiles plot_names;
  std::vector<std::pair<std::string, std::string>> outputs;  // what, path
  if (o.csv_given && o.csv != "-") outputs.push_back({"the CSV file", o.csv});
  if (o.plot_given) {
    plots = build_plots(results, o.reaction);
    std::vector<int> numbers;
    for (const ReactionPlot& p : plots) numbers.push_back(p.number);
    plot_names = plot_files(o.plot, numbers);
    for (const std::string& p : plot_names.pictures) outputs.push_back({"the picture", p});
    outputs.push_back({"the gnuplot script", plot_names.script});
    outputs.push_back({"the gnuplot data", plot_names.data});
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (same_file(outputs[i].second, o.input))
      return usage_error(err, "refusing to overwrite the results file '" + o.input + "' with " +
                                  outputs[i].first);
    for (std::size_t j = 0; j < i; ++j)
      if (same_file(outputs[i].second, outputs[j].second))
        return usage_error(err, outputs[j].first + " and " + outputs[i].first +
                                    " would be the same file '" + outputs[i].second + "'");
  }
  for (const Warning& w : results.warnings)
    err << prog << o.input << ':' << w.line << ": warning: " << w.message << "\n";

  if (csv_to_stdout) {
    write_csv(out, results);
    out.flush();
    if (!out) {
      err << prog << "cannot write the CSV to the standard output\n";
      return exit_failure;
    }
  } else if (o.csv_given) {
    std::ofstream f(o.csv, std::ios::binary | std::ios::trunc);
    if (f) write_csv(f, results);
    if (f) f.close();
    if (!f) {
      err << prog << "cannot write '" << o.csv << "': " << std::strerror(errno) << "\n";
      return exit_failure;
    }
  }
  if (o.plot_given) {
    if (!make_plot(plots, plot_names, o.input, error)) {
      err << prog << error << "\n";
      return exit_failure;
    }
  }
  return exit_ok;
}

}  // namespace tamsor::xport
