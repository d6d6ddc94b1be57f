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
#include "calc/channel_scan.h"
#include "calc/driver.h"
#include "calc/inverse_request.h"
#include "calc/masses.h"
#include "calc/measured_points.h"
#include "calc/output.h"
#include "calc/request.h"
#include "calc/target_setup.h"
#include "calc/validate.h"
#include "io/output_target.h"

namespace tamsor::calc {

namespace {

int refused(std::ostream& err, const Refusal& r) {
  err << "tamsor-calc: " << r.message << "\n";
  return r.status;
}

// The masses of the reaction, from the table or the particle file asked for.
// The levels of D come from --level or, without it, from the particle file;
// `table_path` is the table read, for the check that no output replaces it.
std::optional<Refusal> load_reaction(CalcRequest& req, ReactionData& data, std::string& table_path) {
  TableFile table;
  MassError mass_error;
  auto file_error = [](const MassError& e) { return Refusal{e.status, e.message}; };
  const MassSource& src = req.masses;
  if (src.particle_file.empty()) {
    std::string path;
    if (!mass_table_path(src.table_file, src.ame2020, path, mass_error) || !read_mass_table(path, table, mass_error))
      return file_error(mass_error);
    table_path = table.path;
  }
  // The particles that are no nuclei, by name: the shipped particle table.
  // Without it a reaction of nuclei still runs; one that names a pion says
  // why it cannot.
  ParticleTable particles;
  std::string particles_path;
  std::optional<MassError> no_particles;
  {
    std::string tried;
    particles_path = find_shipped_table("particles.txt", tried);
    MassError e;
    if (particles_path.empty())
      no_particles = MassError{exit_file, "the shipped particle table particles.txt is not there (looked in " +
                                              tried + ")"};
    else if (!read_particle_table(particles_path, particles, e))
      no_particles = e;
  }
  const NotationResult notation =
      read_notation(req.reaction_text, table.nuclides, no_particles ? nullptr : &particles);
  if (!notation.reaction) {
    if (no_particles) return Refusal{no_particles->status, no_particles->message + "; and " + notation.error};
    return Refusal{exit_usage, notation.error};
  }
  data.notation = *notation.reaction;
  if (src.particle_file.empty()) {
    if (!masses_from_table(table, data.notation, src.atomic, data.reaction, mass_error)) return file_error(mass_error);
    data.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
    // A particle of the particle table names where its mass came from too.
    bool named = false;
    for (const Particle& p : data.notation.particles) named = named || is_table_particle(p);
    if (named) data.mass_source += ", particles: " + particles_path;
  } else {
    if (!masses_from_particle_file(src.particle_file, data.notation, data.reaction, mass_error))
      return file_error(mass_error);
    const std::vector<double> asked = req.levels_d.items.empty() ? std::vector<double>{} : req.physics.levels_d;
    if (!req.missing_mass &&
        !levels_of_d(data.reaction, src.particle_file, asked, req.physics.levels_d, mass_error))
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
  if (auto r = validate_inverse_request(req)) return refused(err, *r);
  if (auto r = validate_request(req)) return refused(err, *r);
  if (auto r = scan_options_alone(req)) return refused(err, *r);
  if (!req.scan.entrance.empty()) return run_scan(req, out, err);
  ReactionData data;
  std::string table_path;
  if (auto r = load_reaction(req, data, table_path)) return refused(err, *r);
  if (auto r = validate_for_reaction(req, data.notation)) return refused(err, *r);
  if (auto r = resolve_inverse_request(req, data, table_path)) return refused(err, *r);

  // The target's tables, read and made ready for their particles; then every
  // passage computed once without output, so that a passage a table refuses
  // is refused before anything is written.
  std::optional<TargetSetup> target;
  if (req.target.target) {
    target.emplace();
    if (auto r = set_up_target(req.target, data.notation, data.reaction, *target)) return refused(err, *r);
    Request& physics = req.physics;
    physics.target = true;
    physics.target_c = target->follows_c;
    physics.target_d = target->follows_d;
    physics.resolution = target->resolution;
  }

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

  if (target) {
    std::string why;
    const bool passed = compute_and_write(data, req.physics, spool ? &*spool : nullptr, {}, [] { return true; },
                                          &*target, &why);
    if (!why.empty()) {
      if (!req.target.extrapolate && why.find("outside the table") != std::string::npos)
        why += "; --extrapolate takes such energies by the stated extrapolation";
      return refused(err, {exit_usage, why});
    }
    if (!passed) return refused(err, {exit_file, "cannot read back the measured points from their temporary file"});
  }
  // Every output open before the first byte goes anywhere. The CSV file is
  // written whole under another name and renamed over FILE at the end; never
  // over a file this run reads its masses from.
  const OutputRequest& o = req.outputs;
  const bool to_file = o.csv_to_file();
  OutputTarget file;
  OutputError file_failure;
  if (to_file) {
    std::vector<RunInput> inputs;
    if (!table_path.empty()) inputs.push_back({"the mass table", table_path});
    if (!req.masses.particle_file.empty()) inputs.push_back({"the particle file", req.masses.particle_file});
    file = open_output(o.csv_path, inputs, file_failure);
    if (file_failure)
      return refused(err, {file_failure.kind == OutputError::Kind::is_an_input ? exit_usage : exit_file,
                           file_failure.message});
  }
  std::vector<std::unique_ptr<Output>> outputs;
  const bool points = req.missing_mass;
  if (to_file) outputs.push_back(make_output(OutputKind::csv, file.stream(), points));
  if (o.json) outputs.push_back(make_output(OutputKind::json, out, points));
  else if (o.csv_path == "-") outputs.push_back(make_output(OutputKind::csv, out, points));
  else if (!to_file) outputs.push_back(make_output(OutputKind::table, out, points));
  std::vector<Output*> writers;
  for (auto& w : outputs) writers.push_back(w.get());
  auto good = [&] { return static_cast<bool>(out) && (!to_file || static_cast<bool>(file.stream())); };

  const bool whole = compute_and_write(data, req.physics, spool ? &*spool : nullptr, writers, good,
                                       target ? &*target : nullptr);
  bool written = whole;
  for (auto& w : outputs) written = w->end() && written;
  if (!out) return refused(err, {exit_file, "cannot write the standard output"});
  if (to_file && (!written || !whole)) {
    OutputError why;
    const bool flushed = file.flush(why);
    file.abandon();
    if (!flushed) return refused(err, {exit_file, why.message});
  }
  if (!whole) return refused(err, {exit_file, "cannot read back the measured points from their temporary file"});
  if (!written) return refused(err, {exit_file, "the results could not be written"});
  if (to_file && !file.commit(file_failure)) return refused(err, {exit_file, file_failure.message});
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
