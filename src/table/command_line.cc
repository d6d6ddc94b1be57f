// tamsor-table: sub-commands check, convert and prepare.
#include "table/command_line.h"

#include <filesystem>
#include <ostream>

#include "table/table_files.h"
#include "table/table_layout.h"

namespace tamsor::table {

namespace {

// Reads the arguments of tamsor-table and turns what the table and file functions report into
// messages and an exit status. run picks a sub-command by args[0] and passes the whole vector on,
// so the sub-commands take their own arguments from index 1. Bad usage goes through usage_error
// before a table is read. After that a failure carries its reason in an error string, or in a
// TableError that is printed as FILE:LINE: reason, and ends with exit_bad_table.
int usage_error(std::ostream& err, const std::string& message) {
  err << "tamsor-table: " << message << "\n"
      << "Try 'tamsor-table --help'.\n";
  return exit_usage;
}

// args[0] is the word check itself, so a size of 2 means exactly one FILE. The table is only read
// and checked; nothing is written to disk.
int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return usage_error(err, "check takes one table: check FILE");
  const std::string& file = args[1];
  std::string bytes, error;
  if (!read_file(file, bytes, error)) {
    err << "tamsor-table: " << error << "\n";
    return exit_bad_table;
  }
  TableSummary summary;
  TableError bad;
  if (!check_table(bytes, summary, bad)) {
    err << file << ":" << bad.line << ": " << bad.reason << "\n";
    return exit_bad_table;
  }
  out << file << ": a mass table in the 2012 layout, as tamsor reads it\n"
      << "  year (line 8, columns 16-19): " << summary.year << "\n"
      << "  nuclides: " << summary.nuclides << "\n"
      << "  estimates: " << summary.estimates
      << " (mass excess with '#' for the point; tamsor reports these as not available)\n";
  return exit_ok;
}

int convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, target = "mass12.dat";
  bool have_file = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // The argument after -o is taken as it stands, even with a leading '-'; that is how '-o -'
    // reaches the standard output branch. A second -o replaces the first.
    if (args[i] == "-o") {
      if (i + 1 == args.size()) return usage_error(err, "option -o needs a file name");
      target = args[++i];
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error(err, "unknown option '" + args[i] + "'");
    } else if (have_file) {
      return usage_error(err, "convert takes one table: convert FILE [-o OUT]");
    } else {
      file = args[i];
      have_file = true;
    }
  }
  if (!have_file) return usage_error(err, "convert needs a table: convert FILE [-o OUT]");
  // Decided before reading or writing. With no -o, converting a file named mass12.dat in the
  // current folder meets the default target and is refused here. '-' is exempt because it names no
  // file.
  if (target != "-" && same_file(file, target))
    return usage_error(err, "refusing to overwrite the table '" + file +
                                "' with its conversion: name another output with -o OUT");
  std::string bytes, converted, error;
  if (!read_file(file, bytes, error)) {
    err << "tamsor-table: " << error << "\n";
    return exit_bad_table;
  }
  Layout layout;
  TableError bad;
  if (!convert_table(bytes, converted, layout, bad)) {
    err << file << ":" << bad.line << ": " << bad.reason << "\n";
    return exit_bad_table;
  }
  TableSummary summary;
  // convert_table accepts only text that check_table passes, so this call cannot newly fail; it is
  // repeated to fill the summary for the message.
  check_table(converted, summary, bad);
  std::string what = std::string(layout == Layout::ame2020 ? "converted from the 2020 layout"
                                                           : "already in the 2012 layout, unchanged") +
                     ": year " + summary.year + ", " + std::to_string(summary.nuclides) +
                     " nuclides";
  // On standard output the table must stand alone, so the summary line goes to err instead of out.
  if (target == "-") {
    out << converted;
    // Flushed before the stream is tested below, so that a failed write still in the buffer shows
    // in the exit status.
    out.flush();
    err << file << ": " << what << "\n";
    return out ? exit_ok : exit_bad_table;
  }
  if (!write_whole(target, converted, error)) {
    err << "tamsor-table: " << error << "\n";
    return exit_bad_table;
  }
  out << "wrote " << target << " from " << file << ", " << what << "\n";
  return exit_ok;
}

// Collects the options into a Preparation and leaves the work to prepare_folder, whose status
// becomes the exit status unchanged.
int prepare(const std::vector<std::string>& args, const std::string& data_dir,
            std::ostream& out, std::ostream& err) {
  // The members are folder, data_dir and table, in that order. An empty table selects the 2012
  // table of data_dir.
  Preparation p{".", data_dir, ""};
  bool ame2020 = false, table_given = false, folder_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ame2020") {
      ame2020 = true;
    } else if (a == "--table" || a == "--data") {
      if (i + 1 == args.size()) return usage_error(err, "option " + a + " needs a name");
      (a == "--table" ? p.table : p.data_dir) = args[++i];
      // a still refers to the option although i has moved on to its value, because the reference
      // was bound before the increment.
      if (a == "--table") table_given = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error(err, "unknown option '" + a + "'");
    } else if (folder_given) {
      return usage_error(err, "prepare takes one folder");
    } else {
      p.folder = a;
      folder_given = true;
    }
  }
  if (ame2020 && table_given) return usage_error(err, "--ame2020 and --table exclude each other");
  // Built only after the loop, because --data may follow --ame2020 and the path must use the final
  // data folder.
  if (ame2020) p.table = (std::filesystem::path(p.data_dir) / "mass_1.mas20.txt").string();
  std::vector<std::string> notes;
  std::string error;
  int status = prepare_folder(p, notes, error);
  // Notes are printed on failure too: a late error can follow steps that were carried out, such as
  // an installed table, and the user should see them.
  for (const std::string& n : notes) out << p.folder << ": " << n << "\n";
  if (status != exit_ok) {
    err << "tamsor-table: " << error << "\n";
    return status;
  }
  return exit_ok;
}

}  // namespace

// The defaults, column numbers and exit statuses in this text are written out by hand; a change to
// them in the code must be made here as well.
std::string usage_text() {
  return "Usage: tamsor-table check FILE\n"
         "       tamsor-table convert FILE [-o OUT]\n"
         "       tamsor-table prepare [--ame2020 | --table FILE] [--data DIR] [FOLDER]\n"
         "\n"
         "Atomic mass tables for tamsor, which reads its masses from mass12.dat in the\n"
         "column layout of the 2012 atomic mass evaluation.\n"
         "\n"
         "  check FILE      whether tamsor reads FILE as intended: 39 header lines, a\n"
         "                  four-digit year in columns 16-19 of line 8, then one nuclide\n"
         "                  per line, Z in columns 10-14 and A in 15-19 ascending, a mass\n"
         "                  excess (a number, or an estimate with '#') in columns 29-41.\n"
         "                  Prints the year and the numbers of nuclides and estimates.\n"
         "  convert FILE    writes a table in the 2020 layout (mass.mas20) in the 2012\n"
         "                  layout; a table already in that layout is written unchanged.\n"
         "                  OUT (default mass12.dat, '-' for standard output) is written\n"
         "                  whole or not at all, and never over FILE.\n"
         "  prepare         lays a session's files into FOLDER (default: this folder):\n"
         "                  mass12.dat (the 2012 table, the converted 2020 table with\n"
         "                  --ame2020, or FILE, checked and converted when needed),\n"
         "                  elements.txt and disclaimer.txt; tamsout.txt and response.log\n"
         "                  of an earlier session are kept under dated names\n"
         "                  (tamsout-20261230-071502.txt). DIR holds the data files\n"
         "                  (default: the installed ones). Then run tamsor in FOLDER.\n"
         "\n"
         "Exit status: 0 done; 1 a bad table (FILE:LINE: reason) or a file that cannot\n"
         "be read or written; 2 bad usage.\n";
}

// data_dir reaches only prepare; check and convert work on the names given to them.
int run(const std::vector<std::string>& args, const std::string& data_dir, std::ostream& out,
        std::ostream& err) {
  if (args.empty()) return usage_error(err, "no sub-command (check, convert or prepare)");
  const std::string& what = args[0];
  // Help is looked for only in the first argument and goes to out with success, while a missing or
  // unknown sub-command goes to err with exit_usage.
  if (what == "--help" || what == "-h" || what == "help") {
    out << usage_text();
    return exit_ok;
  }
  if (what == "check") return check(args, out, err);
  if (what == "convert") return convert(args, out, err);
  if (what == "prepare") return prepare(args, data_dir, out, err);
  return usage_error(err, "unknown sub-command '" + what + "'");
}

}  // namespace tamsor::table
