/*
 * Checks a calculation request in stages and answers with the first broken rule as a Refusal; an
 * empty optional lets the request go on. validate_request needs no particle data: it bounds the
 * lists before expanding them, calls validate_target, and fills req.physics last.
 * validate_for_reaction and validate_scan_energies work on the energies stored there, so they must
 * come after it, and both scale those energies in place when they are given per nucleon, so a
 * request may pass through that scaling only once. The helpers named *_problem return just the
 * reason as text, and their callers put the option in front and wrap it with usage.
 */
#include "calc/validate.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "calc/command_line.h"
#include "calc/output_format.h"

namespace tamsor::calc {

namespace {

// The refusals built below all go through here, so they share the one exit status exit_usage.
Refusal usage(std::string message) { return {exit_usage, std::move(message)}; }

// A count as text: whole numbers in full up to 1e15, beyond that as a double.
std::string count_text(double n) {
  // The cast to long long is defined only for values that fit it, and 1e15 is far inside that
  // range. A NaN or a positive infinity fails the comparison and takes the other path.
  if (n < 1e15) return std::to_string(static_cast<long long>(n));
  return shortest(n);
}

// "1 energy", "20 energies".
std::string counted(double n, const char* one, const char* many) {
  return count_text(n) + " " + (n == 1 ? one : many);
}

// The extremes of a list's values: every item is linear in its index, so its
// first and last values bound it.
template <class F>
std::optional<std::string> every_value(const ValueList& list, F&& problem) {
  // An empty list has no problem. Testing only the two ends is enough as long as `problem` accepts
  // one unbroken range, as the energy and angle checks here do; a check with a gap in the middle
  // would let values through. An item running from 10 down to -5 in four values is caught at k =
  // 3, though its first value is fine.
  for (const ValueItem& i : list.items) {
    for (double k : {0.0, i.count - 1}) {
      const double v = ValueList::value_at(i, k);
      if (std::optional<std::string> p = problem(v)) {
        // An item that expands to several values is quoted as typed, because the offending value
        // may not appear in what the user wrote.
        if (i.count > 1) return list.option + ": '" + i.text + "' reaches " + shortest(v) + ": " + *p;
        return list.option + ": " + *p;
      }
    }
  }
  return std::nullopt;
}

// Zero is accepted. NaN and both infinities are caught by the first test, and so is a huge
// negative value, which therefore gets the message about the upper limit.
std::optional<std::string> energy_problem(const char* what, double e) {
  if (!std::isfinite(e) || std::fabs(e) > max_energy_mev)
    return std::string(what) + " must not exceed " + shortest(max_energy_mev) + " MeV (" + shortest(e) + ")";
  if (e < 0) return std::string(what) + " must not be negative (" + shortest(e) + ")";
  return std::nullopt;
}

std::optional<std::string> angle_problem(double a) {
  // Written as a negated range so that a NaN, which fails every comparison, is refused too. Both 0
  // and 180 are accepted.
  if (!(a >= 0 && a <= 180)) return "an angle must lie between 0 and 180 degrees (" + shortest(a) + ")";
  return std::nullopt;
}

}  // namespace

// The charge state q of particle x for its magnetic rigidity: 1 to Z of a
// positive particle, Z to -1 of a negative one; a neutral particle takes none.
std::optional<Refusal> charge_state(const std::optional<int>& given, const Particle& x, const char* option,
                                    std::optional<int>& q) {
  const int z = x.nuclide.z;
  // With no state given the particle counts as fully stripped, q = Z. For a neutral particle q is
  // left as the caller passed it, so it should come in empty.
  if (!given) {
    if (z != 0) q = z;
    return std::nullopt;
  }
  if (z == 0) return usage(std::string(option) + ": " + x.name + " is neutral: it has no charge state");
  // The range runs from low to high for either sign: Z = 6 gives 1 to 6, Z = -2 gives -2 to -1,
  // and Z = 1 gives 1 to 1, which the message words as the only state.
  const int low = z > 0 ? 1 : z, high = z > 0 ? z : -1;
  const std::string states = low == high ? "its only charge state is " + std::to_string(low)
                                         : "its charge states are " + std::to_string(low) + " to " + std::to_string(high);
  // The range test below would refuse 0 as well; it is taken first to give the reason, that such a
  // particle would not be bent.
  if (*given == 0)
    return usage(std::string(option) + ": " + x.name + " is charged (Z = " + std::to_string(z) +
                 "): a charge state of 0 bends nothing; " + states);
  if (*given < low || *given > high)
    return usage(std::string(option) + ": " + x.name + " (Z = " + std::to_string(z) + ") has no charge state " +
                 std::to_string(*given) + "; " + states);
  q = *given;
  return std::nullopt;
}


std::optional<std::string> entrance_level_problem(const Particle& x, double level) {
  // Level 0 passes for any particle, so an explicit ground state is harmless. A single nucleon is
  // refused for any other level even when it is flagged as a nucleus, since A must be at least 2.
  if (level == 0 || (x.nucleus && x.nuclide.a >= 2)) return std::nullopt;
  return x.name + " is no nucleus with excited levels";
}

std::optional<std::string> flight_path_problem(double metres) {
  // The negated form refuses a NaN along with zero, negative and too long paths.
  if (!(metres > 0 && metres <= max_flight_path_m))
    return "the flight path must be above 0 m and at most " + shortest(max_flight_path_m) + " m (" +
           shortest(metres) + ")";
  return std::nullopt;
}

std::optional<std::string> point_problem(double angle, double kinetic) {
  // The angle is tested first and its message gets a prefix, since angle_problem does not say
  // which angle it means; the energy message already names its quantity.
  if (std::optional<std::string> p = angle_problem(angle)) return "the lab angle: " + *p;
  if (std::optional<std::string> p = energy_problem("the kinetic energy", kinetic)) return *p;
  return std::nullopt;
}

double max_points(const CalcRequest& req) {
  // The inverse of the measured-point size test in validate_request, with no levels of C counting
  // as one. With 3 levels of C and 2 energies it gives floor(1e7 / 6) = 1666666 points, and 6
  // times that is 9999996, just within the limit.
  const double per_point = std::max(1.0, req.levels_c.count()) * req.energies.count();
  return std::floor(max_request_rows / per_point);
}

std::optional<Refusal> validate_request(CalcRequest& req) {
  const OutputRequest& o = req.outputs;
  if (o.json && o.csv_path == "-")
    return usage("--csv - and --json both write to the standard output: give --csv a file name, or leave one out");
  if (req.energies.items.empty()) return usage("no energy: give the projectile energy with --energy E (MeV)");

  // Each list by itself first: a list that is too long is named before any
  // of its values is made.
  const ValueList* lists[] = {&req.energies, &req.levels_d, &req.levels_c, &req.angles,
                              &req.measured_angles, &req.measured_kinetic};
  // The excitation energies of A and B are not among these lists, because they are held to a
  // single value further down. The negated comparison also refuses a count that is NaN.
  for (const ValueList* l : lists)
    if (!(l->count() <= max_request_rows))
      return usage(l->option + " gives " + count_text(l->count()) + " values, more than the limit of " +
                   count_text(max_request_rows) + " rows of a request");

  if (auto p = every_value(req.energies, [](double e) { return energy_problem("the projectile energy", e); }))
    return usage(*p);
  if (auto p = every_value(req.levels_d, [](double e) { return energy_problem("an excitation energy", e); }))
    return usage(*p);
  if (auto p = every_value(req.levels_c, [](double e) { return energy_problem("an excitation energy", e); }))
    return usage(*p);
  // The range is the same whichever kind of angle req.angle_kind selects.
  if (auto p = every_value(req.angles, angle_problem)) return usage(*p);
  if (req.flight_path)
    if (std::optional<std::string> p = flight_path_problem(*req.flight_path)) return usage("--flight-path: " + *p);

  // Levels of C stay allowed with measured points and multiply their number in the size test
  // below.
  if (req.missing_mass) {
    if (!req.angles.items.empty())
      return usage(req.angles.option + " has no meaning with --missing-mass (use --angle)");
    if (!req.levels_d.items.empty())
      return usage("--level has no meaning with --missing-mass: the level of D is what it finds");
    if (req.rutherford) return usage("--rutherford has no meaning with --missing-mass");
    // The two lists are matched by position, so unequal lengths would leave a value without a
    // partner. Two empty lists are equal and pass, so success here does not prove that there is a
    // point.
    if (req.measured_angles.count() != req.measured_kinetic.count())
      return usage("--angle and --kinetic must come in pairs (" + count_text(req.measured_angles.count()) +
                   " angles, " + count_text(req.measured_kinetic.count()) + " energies)");
    if (auto p = every_value(req.measured_angles, angle_problem)) return usage(*p);
    if (auto p = every_value(req.measured_kinetic,
                             [](double t) { return energy_problem("the kinetic energy", t); }))
      return usage(*p);
  } else if (!req.measured_angles.items.empty() || !req.measured_kinetic.items.empty()) {
    return usage("--angle and --kinetic are the measured points of --missing-mass");
  }

  // The size of the whole request, before anything is computed.
  const double lc = std::max(1.0, req.levels_c.count()), ld = std::max(1.0, req.levels_d.count());
  const double e = req.energies.count();
  if (req.missing_mass) {
    const double points = req.measured_angles.count();
    if (lc * e * points > max_request_rows)
      return usage("the request asks for " + count_text(lc * e * points) + " measured-point rows (" +
                   counted(lc, "level of C", "levels of C") + " x " + counted(e, "energy", "energies") + " x " +
                   counted(points, "point", "points") + "), more than the limit of " + count_text(max_request_rows));
  } else {
    const double a = std::max(1.0, req.angles.count());
    if (lc * ld * e * a > max_request_rows)
      return usage("the request asks for " + count_text(lc * ld * e * a) + " rows (" +
                   counted(lc, "level of C", "levels of C") + " x " + counted(ld, "level of D", "levels of D") +
                   " x " + counted(e, "energy", "energies") + " x " + counted(a, "angle", "angles") +
                   "), more than the limit of " + count_text(max_request_rows));
  }
  // Without --missing-mass the row count is at least this product, so the test above has already
  // caught it. This one matters for --missing-mass with no listed points, where the product above
  // is zero.
  if (lc * e > max_request_rows)
    return usage("the request asks for " + count_text(lc * e) + " blocks, more than the limit of " +
                 count_text(max_request_rows));

  // This reads the lists as they were given, not req.physics, which is still unfilled at this
  // point.
  if (auto bad = validate_target(req)) return bad;

  // An excited projectile or target: one energy each.
  for (const ValueList* l : {&req.level_a, &req.level_b}) {
    // No level given is fine and leaves the entrance particle's level in req.physics untouched.
    if (l->items.empty()) continue;
    if (l->count() != 1)
      return usage(l->option + " takes one excitation energy (" + count_text(l->count()) +
                   " given): run once per level");
    if (auto p = every_value(*l, [](double e) { return energy_problem("an excitation energy", e); }))
      return usage(*p);
  }

  // No refusal follows from here on, so req.physics is filled only for a request that has passed
  // all the checks above. Expanding the lists is affordable now that their lengths are bounded.
  Request& r = req.physics;
  if (!req.level_a.items.empty()) r.level_a = req.level_a.values()[0];
  if (!req.level_b.items.empty()) r.level_b = req.level_b.values()[0];
  r.energies = req.energies.values();
  // The levels are replaced only when some were given, so that otherwise whatever Request holds by
  // default stays; the angles below are copied even when empty.
  if (!req.levels_d.items.empty()) r.levels_d = req.levels_d.values();
  if (!req.levels_c.items.empty()) r.levels_c = req.levels_c.values();
  r.angle_kind = req.angle_kind;
  r.angles = req.angles.values();
  r.flight_path = req.flight_path;
  r.rutherford = req.rutherford;
  return std::nullopt;
}

std::optional<Refusal> validate_for_reaction(CalcRequest& req, const ReactionNotation& reaction) {
  const std::array<Particle, 4>& p = reaction.particles;
  Request& r = req.physics;
  // The energies and the entrance levels read through r were put there by validate_request, which
  // must have run before.
  if (req.energy_per_u) {
    if (p[slot_a].nuclide.a < 1 || !p[slot_a].nucleus) return usage("--energy-per-u needs a projectile with nucleons");
    for (double& e : r.energies) {
      // Overwrites the stored energy, so a second call would multiply again. For A = 12, an energy
      // of 10 per nucleon becomes 120 MeV. The upper limit is tested again because the product can
      // pass it when the typed value did not; the lower one needs no test, as A is at least 1.
      e = e * p[slot_a].nuclide.a;
      if (e > max_energy_mev)
        return usage("--energy: the projectile energy must not exceed " + shortest(max_energy_mev) + " MeV (" +
                     shortest(e) + " MeV with --energy-per-u)");
    }
  }
  if (auto bad = charge_state(req.charge_c, p[slot_c], "--charge-c", r.charge_c)) return bad;
  if (auto bad = charge_state(req.charge_d, p[slot_d], "--charge-d", r.charge_d)) return bad;
  // Several charge states: each one as a single one, none twice; then no
  // single-state column.
  for (auto [given, x, option, states] :
       {std::tuple{&req.charge_states_c, &p[slot_c], "--charge-c", &r.charge_states_c},
        std::tuple{&req.charge_states_d, &p[slot_d], "--charge-d", &r.charge_states_d}}) {
    // Without a list the single state set above stands.
    if (given->empty()) continue;
    states->clear();
    for (int q : *given) {
      std::optional<int> state;
      // Only the verdict is wanted here: the state written to the local optional is dropped and q
      // itself is stored, in the order given.
      if (auto bad = charge_state(q, *x, option, state)) return bad;
      if (std::find(states->begin(), states->end(), q) != states->end())
        return usage(std::string(option) + ": the charge state " + std::to_string(q) + " is listed twice");
      states->push_back(q);
    }
  }
  // Must come after the single-state calls, since charge_state fills in Z even when the user gave
  // no single state, and that value would otherwise remain beside the list.
  if (!r.charge_states_c.empty()) r.charge_c.reset();
  if (!r.charge_states_d.empty()) r.charge_d.reset();
  if (req.charge_a_given) {
    // Tested separately because charge_state accepts a neutral particle silently when no value is
    // given, while here the option itself was used. For a charged projectile an absent value
    // becomes Z.
    if (p[slot_a].nuclide.z == 0)
      return usage("--charge-a: " + p[slot_a].name + " is neutral: it has no charge state");
    if (auto bad = charge_state(req.charge_a, p[slot_a], "--charge-a", r.charge_a)) return bad;
  }
  // Only a nucleus has the levels tamsor adds to a mass.
  for (auto [level, x, option] : {std::tuple{&r.level_a, &p[slot_a], "--level-a"},
                                  std::tuple{&r.level_b, &p[slot_b], "--level-b"}})
    if (*level)
      if (std::optional<std::string> why = entrance_level_problem(*x, **level))
        return usage(std::string(option) + ": " + *why);
  // An explicit level of 0 counts as the ground state and is allowed.
  if (req.rutherford && (r.level_a.value_or(0) != 0 || r.level_b.value_or(0) != 0))
    return usage("--rutherford is for elastic scattering, A and B in their ground states (" + reaction.text + ")");
  if (req.rutherford) {
    // Elastic is judged by Z and A of the ejectile and the projectile, both being nuclei, not by
    // how the reaction was typed.
    const bool elastic = p[slot_c].nuclide.z == p[slot_a].nuclide.z && p[slot_c].nuclide.a == p[slot_a].nuclide.a &&
                         p[slot_c].nucleus && p[slot_a].nucleus;
    // Any listed level of C or D is refused here, even 0, unlike the entrance levels above.
    if (!elastic || !req.levels_d.items.empty() || !req.levels_c.items.empty())
      return usage("--rutherford is for elastic scattering, C = A in the ground state (" + reaction.text + ")");
    // Refuses neutral particles and negative ones alike, since both must have Z above 0.
    if (p[slot_a].nuclide.z <= 0 || p[slot_b].nuclide.z <= 0)
      return usage("--rutherford needs charged projectile and target");
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the channel scan

std::optional<Refusal> validate_scan(CalcRequest& req) {
  const ScanRequest& s = req.scan;
  if (!req.reaction_text.empty())
    return usage("--scan names the projectile and the target itself: leave out the reaction '" +
                 req.reaction_text + "'");
  struct Unused {
    bool given;
    const char* what;
  };
  // When several of these are given, the first in this order is the one named. A new option that a
  // scan cannot use needs its own entry, or it will be ignored without a word.
  const Unused unused[] = {
      {req.angle_kind == AngleKind::cm_c, "--cm (the lines are at lab angles of C: --lab)"},
      {req.angle_kind == AngleKind::lab_d, "--lab-d (the lines are at lab angles of C: --lab)"},
      {!req.levels_c.items.empty(), "--level-c"},
      {req.charge_c.has_value(), "--charge-c"},
      {req.charge_d.has_value(), "--charge-d"},
      {req.flight_path.has_value(), "--flight-path"},
      {req.rutherford, "--rutherford"},
      {req.missing_mass, "--missing-mass"},
      {!req.masses.particle_file.empty(), "--particle-file (a scan takes its masses from a table)"},
  };
  for (const Unused& u : unused)
    if (u.given) return usage(std::string(u.what) + " has no meaning with --scan");
  // An empty sort means that none was asked for, and passes.
  if (!s.sort.empty() && s.sort != "q" && s.sort != "energy")
    return usage("--sort: '" + s.sort + "': the lines sort by q (the Q-value) or by energy (of C at the angle)");
  if (s.sort == "energy" && req.angles.items.empty())
    return usage("--sort energy orders by the energy of C at the angle: give the angle with --lab");
  return std::nullopt;
}

std::optional<Refusal> scan_options_alone(const CalcRequest& req) {
  const ScanRequest& s = req.scan;
  // An entrance text means that --scan was given, and validate_scan then has the say on these
  // options.
  if (!s.entrance.empty()) return std::nullopt;
  if (!s.ejectiles.empty()) return usage("--ejectiles chooses the channels of --scan");
  if (s.all_ejectiles) return usage("--all-ejectiles chooses the channels of --scan");
  if (!s.sort.empty()) return usage("--sort orders the lines of --scan");
  return std::nullopt;
}

std::optional<Refusal> validate_scan_energies(CalcRequest& req, int projectile_a) {
  // The counterpart of the scaling in validate_for_reaction for a scan, which has no full reaction
  // to take the projectile from. It also changes the stored energies in place: 5 per nucleon with
  // A = 16 becomes 80 MeV.
  if (!req.energy_per_u) return std::nullopt;
  if (projectile_a < 1) return usage("--energy-per-u needs a projectile with nucleons");
  for (double& e : req.physics.energies) {
    e = e * projectile_a;
    if (e > max_energy_mev)
      return usage("--energy: the projectile energy must not exceed " + shortest(max_energy_mev) + " MeV (" +
                   shortest(e) + " MeV with --energy-per-u)");
  }
  return std::nullopt;
}

std::optional<Refusal> scan_size(std::size_t channels, std::size_t energies, std::size_t levels,
                                 std::size_t angles) {
  // Converted to double before multiplying, because a product of std::size_t values could wrap
  // around and look small. A scan of 200 channels, 10 energies, 5 levels and 50 angles gives
  // exactly 500000 lines and passes; 60 angles give 600000 and are refused.
  const double c = static_cast<double>(channels), e = static_cast<double>(energies),
               l = static_cast<double>(levels), a = std::max<double>(1, static_cast<double>(angles));
  if (c * e * l * a > max_scan_lines)
    return usage("the scan asks for " + count_text(c * e * l * a) + " lines (" + counted(c, "channel", "channels") +
                 " x " + counted(e, "energy", "energies") + " x " + counted(l, "level of D", "levels of D") + " x " +
                 counted(a, "angle", "angles") + "), more than the limit of " + count_text(max_scan_lines));
  return std::nullopt;
}

// ---------------------------------------------------------------- the target

std::optional<Refusal> validate_target(const CalcRequest& req) {
  const TargetRequest& t = req.target;
  // Without a target a stray target option is refused rather than ignored, and the remaining rules
  // do not apply.
  if (!t.target) {
    if (t.any_given())
      return usage("the options of a target (--tilt, --depth, --stopping-a/c/d, --layer, --layer-d, --straggling, "
                   "--extrapolate, --resolution and its widths) need the target: give --target MATERIAL:THICKNESS");
    return std::nullopt;
  }
  // What a target cannot be asked with. --energy is the beam's at the
  // target's entrance and the kinematics are at the reaction depth below it:
  // a c.m. energy, a resonance or a beam energy found from C is one at the
  // reaction, which no entrance energy is; a scan lists channels, not
  // passages; an excited entrance pair is not followed through a target (as
  // in the Python module; --level-c, the ejectile's level, is). The convention of the c.m. angles changes no
  // lab angle, and works as without a target.
  struct Excluded {
    bool given;
    const char* what;
  };
  const Excluded excluded[] = {
      {!req.scan.entrance.empty(), "--scan lists the exit channels and follows no particle through a target"},
      {!req.ecm.items.empty(),
       "--ecm is a c.m. energy at the reaction, and --energy with --target the beam's at the target's entrance: "
       "give the entrance energy with --energy"},
      {!req.compound_ex.items.empty(),
       "--compound-ex is a resonance at the reaction, and --energy with --target the beam's at the target's "
       "entrance: give the entrance energy with --energy"},
      {req.beam_from_c,
       "--beam-from-c finds the beam's energy at the reaction, and --energy with --target is the beam's at the "
       "target's entrance: give the entrance energy with --energy (and --missing-mass for measured points)"},
      {!req.level_a.items.empty(),
       "--level-a with --target: the passages are computed for the entrance pair in its ground states; leave out "
       "--level-a (--level-c, the ejectile's, is taken)"},
      {!req.level_b.items.empty(),
       "--level-b with --target: the passages are computed for the entrance pair in its ground states; leave out "
       "--level-b (--level-c, the ejectile's, is taken)"},
  };
  for (const Excluded& x : excluded)
    if (x.given) return usage(x.what);
  if (!t.table_a) return usage("--target needs the stopping table of the beam in it: give --stopping-a FILE");
  // C's table may be left out only when the angles are lab angles of D; the next test then asks
  // for D's table instead.
  if (!t.table_c && req.angle_kind != AngleKind::lab_d)
    return usage("--target needs the stopping table of C in it: give --stopping-c FILE");
  // D's table is needed for either of two reasons; when both hold, the message names --layer-d.
  if (!t.table_d && (!t.layers_d.empty() || req.angle_kind == AngleKind::lab_d))
    return usage(std::string(t.layers_d.empty() ? "--lab-d" : "--layer-d") +
                 " with a target needs the stopping table of D in it: give --stopping-d FILE");
  // A width without --resolution would have no effect on the results, so it is refused instead of
  // being dropped.
  const bool widths = t.beam_spread || t.energy_resolution || t.divergence_deg || t.angle_resolution_deg;
  if (widths && !t.resolution)
    return usage("--beam-spread, --divergence, --angle-resolution and --energy-resolution are the terms of "
                 "--resolution: give --resolution as well");
  if (t.resolution) {
    if (req.missing_mass) return usage("--resolution has no meaning with --missing-mass");
    // The budget is tabulated against C's lab angle, so other kinds of angle, or none at all,
    // leave it without rows.
    if (req.angle_kind != AngleKind::lab_c || req.angles.items.empty())
      return usage("--resolution is a table over the lab angle of C: give the angles with --lab");
    if (req.rutherford) return usage("--rutherford has no meaning with --resolution");
  }
  return std::nullopt;
}

}  // namespace tamsor::calc
