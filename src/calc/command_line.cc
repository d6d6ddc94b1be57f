#include "calc/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>
#include <vector>

#include "calc/calculation.h"
#include "calc/driver.h"
#include "calc/masses.h"
#include "calc/measured_points.h"
#include "calc/output.h"
#include "calc/request.h"
#include "calc/validate.h"

namespace tamsor::calc {

namespace {

// Writes the CSV into a file beside the one named and renames it over it when
// every row is written: a failed run leaves no partial results under the name.
// A target never committed takes its partial file away with it.
class FileTarget {
 public:
  explicit FileTarget(std::string path) : path_(std::move(path)), part_(path_ + ".part") {}
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;
  ~FileTarget() { abandon(); }
  bool open(std::string& error) {
    // The rename at the end cannot put a file over a folder: refused now,
    // before anything is written.
    std::error_code ec;
    if (std::filesystem::is_directory(path_, ec)) {
      error = "cannot write '" + path_ + "': it is a folder";
      return false;
    }
    errno = 0;
    file_.open(part_, std::ios::binary | std::ios::trunc);
    opened_ = static_cast<bool>(file_);
    if (!opened_) error = "cannot write '" + path_ + "': " + std::strerror(errno);
    return opened_;
  }
  std::ostream& stream() { return file_; }
  bool good() const { return static_cast<bool>(file_); }
  bool commit(std::string& error) {
    file_.close();
    if (!file_ || std::rename(part_.c_str(), path_.c_str()) != 0) {
      error = "cannot write '" + path_ + "'";
      return false;
    }
    opened_ = false;
    return true;
  }
  void abandon() {
    if (!opened_) return;
    file_.close();
    std::remove(part_.c_str());
    opened_ = false;
  }

 private:
  std::string path_, part_;
  std::ofstream file_;
  bool opened_ = false;
};

int refused(std::ostream& err, const Refusal& r) {
  err << "tamsor-calc: " << r.message << "\n";
  return r.status;
}

// The masses of the reaction, from the table or the particle file asked for.
std::optional<Refusal> load_reaction(const CalcRequest& req, ReactionData& data) {
  MassTable table;
  MassError mass_error;
  auto file_error = [](const MassError& e) { return Refusal{e.status, e.message}; };
  const MassSource& src = req.masses;
  if (src.particle_file.empty()) {
    std::string path = src.table_file;
    if (path.empty()) {
      std::string tried;
      const char* shipped = src.ame2020 ? "mass_1.mas20.txt" : "mass12.dat";
      path = find_shipped_table(shipped, tried);
      if (path.empty())
        return Refusal{exit_file, std::string("the shipped mass table ") + shipped + " is not there (looked in " +
                                      tried + "); name one with --table FILE"};
    }
    if (!read_mass_table(path, table, mass_error)) return file_error(mass_error);
  }
  const NotationResult notation = read_notation(req.reaction_text, table.nuclides);
  if (!notation.reaction) return Refusal{exit_usage, notation.error};
  data.notation = *notation.reaction;
  if (src.particle_file.empty()) {
    if (!masses_from_table(table, data.notation, src.atomic, data.reaction, mass_error)) return file_error(mass_error);
    data.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
  } else {
    if (!masses_from_particle_file(src.particle_file, data.notation, data.reaction, mass_error))
      return file_error(mass_error);
    data.mass_source = src.particle_file;
  }
  return std::nullopt;
}

// The steps of a run: the command line into a request, the request checked,
// the masses, the measured points read whole, every output opened, then the
// results computed and written piece by piece.
int run_request(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  ParsedCommandLine parsed = parse_command_line(argc, argv);
  switch (parsed.kind) {
    case ParsedCommandLine::Kind::print:
      out << parsed.text;
      out.flush();
      if (!out) return refused(err, {exit_file, "cannot write the standard output"});
      return exit_ok;
    case ParsedCommandLine::Kind::refused:
      return refused(err, {exit_usage, parsed.text});
    case ParsedCommandLine::Kind::run:
      break;
  }
  CalcRequest& req = parsed.request;
  if (auto r = validate_request(req)) return refused(err, *r);
  ReactionData data;
  if (auto r = load_reaction(req, data)) return refused(err, *r);
  if (auto r = validate_for_reaction(req, data.notation)) return refused(err, *r);

  // The measured points, whole, before anything is written.
  std::optional<PointSpool> spool;
  if (req.missing_mass) {
    spool.emplace();
    std::string error;
    if (!spool->open(error)) return refused(err, {exit_file, error});
    if (req.measured_angles.items.empty()) {
      if (isatty(STDIN_FILENO) && &in == &std::cin)
        err << "tamsor-calc: reading 'angle,kinetic' pairs from the terminal; end with Ctrl-D\n";
      if (auto r = read_points(in, max_points(req), *spool)) return refused(err, *r);
    } else {
      const std::vector<double> angles = req.measured_angles.values(), kinetic = req.measured_kinetic.values();
      for (std::size_t i = 0; i < angles.size(); ++i)
        if (!spool->add({angles[i], kinetic[i]}))
          return refused(err, {exit_file, "cannot keep the measured points in a temporary file"});
    }
  }

  // Every output open before the first byte goes anywhere.
  const OutputRequest& o = req.outputs;
  FileTarget file(o.csv_path);
  std::string error;
  if (o.csv_to_file() && !file.open(error)) return refused(err, {exit_file, error});
  std::vector<std::unique_ptr<Output>> outputs;
  const bool points = req.missing_mass;
  if (o.csv_to_file()) outputs.push_back(make_output(OutputKind::csv, file.stream(), points));
  if (o.json) outputs.push_back(make_output(OutputKind::json, out, points));
  else if (o.csv_path == "-") outputs.push_back(make_output(OutputKind::csv, out, points));
  else if (!o.csv_to_file()) outputs.push_back(make_output(OutputKind::table, out, points));
  std::vector<Output*> writers;
  for (auto& w : outputs) writers.push_back(w.get());
  const bool to_file = o.csv_to_file();
  auto good = [&] { return static_cast<bool>(out) && (!to_file || file.good()); };

  const bool whole = compute_and_write(data, req.physics, spool ? &*spool : nullptr, writers, good);
  bool written = whole;
  for (auto& w : outputs) written = w->end() && written;
  if (!out) return refused(err, {exit_file, "cannot write the standard output"});
  if (to_file && !file.good()) return refused(err, {exit_file, "cannot write '" + o.csv_path + "'"});
  if (!whole) return refused(err, {exit_file, "cannot read back the measured points from their temporary file"});
  if (to_file && !file.commit(error)) return refused(err, {exit_file, error});
  if (!written) return refused(err, {exit_file, "the results could not be written"});
  return exit_ok;
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* b = text.data();
  const char* e = b + text.size();
  if (*b == '+') ++b;
  double v;
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
  return v;
}

int run_calc(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
  try {
    return run_request(argc, argv, in, out, err);
  } catch (const std::bad_alloc&) {
    err << "tamsor-calc: out of memory: the request needs more memory than the system gives\n";
    return exit_file;
  }
}

}  // namespace tamsor::calc
