/*
 * Lists the two-body exit channels of a projectile on a target, computes them and writes them out.
 * run_scan drives the work: it validates the request, loads the mass table, parses the entrance
 * pair, and hands both to scan_of, which has scan_candidates build the channels before the engine
 * scans them. A channel that cannot be built is set aside with its reason and the scan goes on,
 * whereas a bad name in the user's own list stops it. Failures come back as messages or refusals,
 * which run_scan prints and turns into an exit status.
 */
#include "calc/channel_scan.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "calc/command_line.h"
#include "calc/masses.h"
#include "calc/output_format.h"
#include "calc/validate.h"
#include "io/output_target.h"

namespace tamsor::calc {

namespace {

// Whether `name` is a particle of the shipped particle table (a pion, a kaon):
// known to tamsor-calc by name, but with no line in a mass table.
bool names_a_table_particle(const std::string& name) {
  // Reads the particle file anew on each call, which happens only for a name particle_named did
  // not know. If the file is not found or not readable the answer is false, and the caller then
  // reports an unknown particle.
  std::string tried;
  const std::string path = find_shipped_table("particles.txt", tried);
  ParticleTable particles;
  MassError e;
  return !path.empty() && read_particle_table(path, particles, e) && find_particle(particles, name) != nullptr;
}

// Blank input returns early because substr would throw on a start position of npos.
std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  const std::size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// The name of C as the notation writes it: the usual letters of the light
// particles, else mass number and symbol.
std::string ejectile_name(const Nuclide& n) {
  // scan_candidates drops duplicates by comparing names, so each nuclide must always be given the
  // same spelling here.
  if (n.z == 1 && n.a == 2) return "d";
  if (n.z == 1 && n.a == 3) return "t";
  if (n.z == 2 && n.a == 4) return "a";
  return nuclide_name(n);
}

using LineIndex = std::map<std::pair<int, int>, const TableLine*>;

// Whether the table serves the nuclide: no line, or a mass excess given as
// an estimate ('#' for its point), leaves the channel out.
std::optional<LeftOut> unserved(const LineIndex& lines, const Particle& p) {
  // The reaction field of what is returned stays empty, since only the particle is known at this
  // point; scan_candidates fills it in.
  if (p.nuclide.a == 0) return std::nullopt;  // a photon reads no line
  const auto at = lines.find({p.nuclide.z, p.nuclide.a});
  if (at == lines.end()) return LeftOut{"", LeftOutWhy::not_in_table, p.name + " is not in the table"};
  if (at->second->excess_field().find('#') != std::string_view::npos)
    return LeftOut{"", LeftOutWhy::estimate,
                   "the table gives the mass of " + p.name + " as an estimate only (line " +
                       std::to_string(at->second->line) + ")"};
  return std::nullopt;
}

}  // namespace

// Works on fixed positions of the first '(', ',' and ')'. In "208Pb(a,*)" these are 5, 7 and 9, so
// the target is characters 0 to 4, the projectile is character 6 and the star is character 8.
std::optional<ScanEntrance> read_scan_entrance(std::string_view text_in, const KnownNuclides& known,
                                               std::string& error) {
  const std::string text = trimmed(text_in);
  const std::size_t open = text.find('('), comma = text.find(','), close = text.find(')');
  // The three marks must exist and stand in this order, because the lengths of the substrings
  // below are differences of their positions.
  const bool shape = open != std::string::npos && comma != std::string::npos && close != std::string::npos &&
                     open < comma && comma < close;
  const std::string c = shape ? trimmed(std::string_view(text).substr(comma + 1, close - comma - 1)) : "";
  const std::string d = shape ? trimmed(std::string_view(text).substr(close + 1)) : "";
  // The residual nucleus may be left out or written as a star, so "208Pb(a,*)" and "208Pb(a,*)*"
  // are both accepted.
  if (!shape || c != "*" || !(d.empty() || d == "*")) {
    error = "--scan: '" + text + "' is not written B(A,*), the target and the projectile with * for every "
            "exit channel (for example 208Pb(a,*))";
    return std::nullopt;
  }
  ScanEntrance e;
  // Index 0 is the projectile and 1 the target, the same order as role and slot, so one loop can
  // check both and name the one at fault.
  const std::string parts[2] = {trimmed(std::string_view(text).substr(open + 1, comma - open - 1)),
                                trimmed(std::string_view(text).substr(0, open))};
  static constexpr const char* role[2] = {"projectile", "target"};
  Particle* slot[2] = {&e.a, &e.b};
  for (int s = 0; s < 2; ++s) {
    if (parts[s].empty()) {
      error = std::string("--scan: the ") + role[s] + " is missing in " + text;
      return std::nullopt;
    }
    const std::optional<Particle> p = particle_named(parts[s]);
    if (!p) {
      error = "--scan: unknown particle '" + parts[s] + "' in " + text;
      const std::string near = nearest_spelling(parts[s], known);
      if (!near.empty()) error += "; did you mean " + near + "?";
      return std::nullopt;
    }
    *slot[s] = *p;
  }
  // Mass number 0 marks a particle that is no nucleus, such as a photon. It is refused only as the
  // target; as the projectile it passes this check.
  if (e.b.nuclide.a == 0) {
    error = "--scan: the target of " + text + " must be a nucleus at rest";
    return std::nullopt;
  }
  // For 208Pb and an alpha this is Z = 82 + 2 = 84 and A = 208 + 4 = 212.
  e.compound = {e.a.nuclide.z + e.b.nuclide.z, e.a.nuclide.a + e.b.nuclide.a};
  // Rebuilt from the trimmed parts, so inner spaces and a trailing star in the input do not reach
  // the output.
  e.text = parts[1] + "(" + parts[0] + ",*)";
  return e;
}

// Appends to `out` without clearing it, so the caller has to pass an empty one. The names of C are
// settled first, by one of three routes, and a single loop then treats them all alike.
bool scan_candidates(const TableFile& table, const ScanEntrance& entrance,
                     std::span<const std::string> ejectiles, bool all, bool atomic,
                     ScanCandidates& out, std::string& error) {
  LineIndex lines;
  // try_emplace keeps the first line when a nuclide appears twice. The index holds pointers into
  // the table, which must not change while it is in use.
  for (const TableLine& l : table.table.nuclides) lines.try_emplace({l.nuclide.z, l.nuclide.a}, &l);
  const Nuclide cn = entrance.compound;

  // The outgoing particles, in the order tried.
  std::vector<std::string> names;
  // The photon is added by hand because it has no line in a mass table.
  if (all) {
    names.push_back("g");
    for (const TableLine& l : table.table.nuclides) {
      const Nuclide c = l.nuclide, d{cn.z - c.z, cn.a - c.a};
      // Only pairs of nuclei: D with a charge and mass number a nucleus can have.
      if (c.a < 1 || c.a >= cn.a || c.z < 0 || d.z < 0 || d.z > d.a) continue;
      std::string n = ejectile_name(c);
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
    }
  } else if (ejectiles.empty()) {
    for (std::string_view n : default_ejectiles) names.emplace_back(n);
  } else {
    for (const std::string& n : ejectiles) {
      const std::optional<Particle> p = particle_named(n);
      // A particle of the shipped table gets its own message, since calling it unknown would
      // mislead a user who can name it in a single reaction.
      if (!p && names_a_table_particle(n)) {
        error = "--ejectiles: " + n + " is not in a mass table: a scan takes every mass from the table";
        return false;
      }
      if (!p) {
        error = "--ejectiles: unknown particle '" + n + "'";
        const std::string near = nearest_spelling(n, table.nuclides);
        if (!near.empty()) error += "; did you mean " + near + "?";
        return false;
      }
      // Catches a name that did resolve but is neither a nucleus nor a photon, and so has no mass
      // the scan could read.
      if (!p->nucleus && !is_photon(*p)) {
        error = "--ejectiles: " + p->name + " is not in a mass table: a scan takes every mass from the table";
        return false;
      }
      // One channel per nuclide, under the name typed first ("p" and "1H" are one).
      const bool again = std::any_of(names.begin(), names.end(), [&](const std::string& m) {
        const Nuclide x = particle_named(m)->nuclide;
        return x.z == p->nuclide.z && x.a == p->nuclide.a;
      });
      if (!again) names.push_back(p->name);
    }
  }

  // With every nuclide tried the list stays empty, as the names would only repeat the table.
  if (!all) out.ejectiles = names;
  const std::string head = entrance.b.name + "(" + entrance.a.name + ",";
  for (const std::string& name : names) {
    const Particle c = *particle_named(name);
    const Nuclide d{cn.z - c.nuclide.z, cn.a - c.nuclide.a};
    const std::string tried = head + name + ")";
    // Tested before the notation is read, so that the reason can state the impossible numbers. A
    // proton on 2H makes Z = 2, A = 3; with an alpha going out, D would need Z = 0 and A = -1.
    if (d.a < 1 || d.z < 0 || d.z > d.a || element_symbol(d.z).empty()) {
      out.left_out.push_back({tried, LeftOutWhy::no_nucleus,
                              "no nucleus has Z = " + std::to_string(d.z) + " and A = " + std::to_string(d.a)});
      continue;
    }
    // The text names only C; the reader supplies D, and its four particles are what the checks
    // below go through.
    const NotationResult n = read_notation(tried, table.nuclides);
    if (!n.reaction) {
      out.left_out.push_back({tried, LeftOutWhy::other, n.error});
      continue;
    }
    const ReactionNotation& rn = *n.reaction;
    std::optional<LeftOut> gap;
    // Stops at the first particle the table cannot serve, so a channel is left out once, with one
    // reason, even if several masses are missing.
    for (int s = 0; s < 4 && !gap; ++s) gap = unserved(lines, rn.particles[static_cast<std::size_t>(s)]);
    if (gap) {
      gap->reaction = rn.text;
      out.left_out.push_back(std::move(*gap));
      continue;
    }
    Reaction r;
    MassError why;
    if (!masses_from_table(table, rn, atomic, r, why)) {
      out.left_out.push_back({rn.text, LeftOutWhy::other, why.message});
      continue;
    }
    // Both lists grow together, so the same index gives a channel's notation and its reaction.
    // Pushing to one without the other would pair masses with the wrong text.
    out.notations.push_back(rn);
    out.reactions.push_back(std::move(r));
  }
  return true;
}

// The order of the tests matters: a closed channel is reported as such whatever the angle, and the
// lab angle is looked at only once a solution is known to be reached.
std::string scan_line_note(const ScanLine& line) {
  if (!line.open) return "closed: threshold " + shortest(line.threshold) + " MeV";
  if (!line.angle) return "";
  if (!line.reached)
    return "beyond the cone of C (half angle " + shortest(line.cone_c.half_angle_deg) + " deg)";
  if (!line.v.lab_angle_c) return "C at rest in the laboratory: no direction";
  return "";
}

std::optional<Refusal> scan_of(const TableFile& table, const ScanEntrance& entrance,
                               std::span<const std::string> ejectiles, bool all, bool atomic, const ScanAsk& ask,
                               ScanResult& result) {
  // The projectile and the target themselves must have their masses: their
  // elastic channel says why not.
  {
    // The elastic channel contains only A and B, so a failure here lies with the entrance pair.
    // Refusing now gives one clear message instead of the same reason repeated for each exit
    // channel.
    const NotationResult elastic =
        read_notation(entrance.b.name + "(" + entrance.a.name + "," + entrance.a.name + ")", table.nuclides);
    Reaction r;
    MassError mass_error;
    if (!elastic.reaction) return Refusal{exit_usage, "--scan: " + elastic.error};
    if (!masses_from_table(table, *elastic.reaction, atomic, r, mass_error))
      return Refusal{mass_error.status, "--scan: " + mass_error.message};
  }
  // Cleared because scan_candidates appends; a result reused from an earlier scan would otherwise
  // keep its old channels.
  result = ScanResult{};
  result.entrance = entrance;
  result.mass_source = table.path + (table.converted ? " (2020 layout, converted)" : "");
  result.atomic = atomic;
  result.mev_per_u = table.table.mev_per_u;
  result.all_ejectiles = all;
  std::string error;
  if (!scan_candidates(table, entrance, ejectiles, all, atomic, result.candidates, error))
    return Refusal{exit_usage, error};
  result.ask = ask;
  // The ground state of D first, then the levels asked for.
  result.ask.levels = {0.0};
  // Levels are compared exactly and keep their order: 2.6, 0, 2.6 becomes 0, 2.6.
  for (double l : ask.levels)
    if (std::find(result.ask.levels.begin(), result.ask.levels.end(), l) == result.ask.levels.end())
      result.ask.levels.push_back(l);
  // The size can be judged only now that the channels and distinct levels are counted, and it has
  // to come before the scan itself, so that too large a request is refused without computing it.
  if (auto r = scan_size(result.candidates.reactions.size(), result.ask.energies.size(), result.ask.levels.size(),
                         result.ask.angles.size()))
    return r;
  result.scan = scan_channels(result.candidates.reactions, result.ask);
  return std::nullopt;
}

int run_scan(CalcRequest& req, std::ostream& out, std::ostream& err) {
  auto refused = [&err](const Refusal& r) {
    err << "tamsor-calc: " << r.message << "\n";
    return r.status;
  };
  if (auto r = validate_scan(req)) return refused(*r);

  // The table, as tamsor-calc reads it for one reaction.
  const MassSource& src = req.masses;
  std::string path;
  TableFile table;
  MassError mass_error;
  // The table is read only if its path was found; whichever step fails leaves its status and
  // message in mass_error.
  if (!mass_table_path(src.table_file, src.ame2020, path, mass_error) || !read_mass_table(path, table, mass_error))
    return refused({mass_error.status, mass_error.message});

  std::string error;
  const std::optional<ScanEntrance> entrance = read_scan_entrance(req.scan.entrance, table.nuclides, error);
  if (!entrance) return refused({exit_usage, error});
  // Has to wait for the entrance pair, because the check needs the projectile's mass number.
  if (auto r = validate_scan_energies(req, entrance->a.nuclide.a)) return refused(*r);
  ScanAsk ask;
  ask.energies = req.physics.energies;
  // Without levels from the user, ask keeps its own default, and scan_of puts the ground state
  // first in either case.
  if (!req.levels_d.items.empty()) ask.levels = req.physics.levels_d;
  ask.angles = req.physics.angles;
  // Any sort word other than "energy" means ordering by Q-value.
  ask.order = req.scan.sort == "energy" ? ScanOrder::energy_c : ScanOrder::q_value;
  ScanResult result;
  if (auto r = scan_of(table, *entrance, req.scan.ejectiles, req.scan.all_ejectiles, src.atomic, ask, result))
    return refused(*r);

  const OutputRequest& o = req.outputs;
  // JSON wins when both it and CSV on the standard output are asked for. The choice applies only
  // when no CSV file is written.
  const ScanFormat format = o.json ? ScanFormat::json : o.csv_path == "-" ? ScanFormat::csv : ScanFormat::table;
  if (!o.csv_to_file()) {
    write_scan(result, format, out);
    out.flush();
    // The stream is tested after the flush, since a failed write may not show while the text is
    // still buffered.
    if (!out) return refused({exit_file, "cannot write the standard output"});
    return exit_ok;
  }
  // The CSV file whole under another name, renamed over FILE at the end;
  // never over the table it reads.
  OutputError failure;
  OutputTarget file = open_output(o.csv_path, {{"the mass table", table.path}}, failure);
  // Naming an input as the output is a mistake in the command and gives the usage status; other
  // failures to open count as file errors.
  if (failure)
    return refused({failure.kind == OutputError::Kind::is_an_input ? exit_usage : exit_file, failure.message});
  write_scan(result, ScanFormat::csv, file.stream());
  if (o.json) {
    write_scan(result, ScanFormat::json, out);
    out.flush();
  }
  // Checked before the commit, so that a failed standard output abandons the new file and leaves
  // an existing FILE as it was.
  if (!out) {
    file.abandon();
    return refused({exit_file, "cannot write the standard output"});
  }
  if (!file.commit(failure)) return refused({exit_file, failure.message});
  return exit_ok;
}

}  // namespace tamsor::calc
