/*
 * Declares the target's command-line options and turns their texts into a TargetRequest.
 * `add_target_options` binds each option to a field of TargetOptionTexts, and once CLI11 has
 * parsed, `read_target_options` passes the filled texts to the small readers. These return nullopt
 * on success or a message without the option's name, which `read_target_options` puts in front.
 * Reading ends at the first bad text, and the request may then be partly filled. No table file is
 * opened here; only the form of the arguments is checked.
 */
#include "calc/target_options.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "calc/command_line.h"

namespace tamsor::calc {

namespace {

// Strips blanks and tabs and returns a view into the same text, so the text must outlive the
// result. A text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Empty parts are kept, so n separators give n + 1 parts: "a::b" becomes "a", "" and "b". Even an
// empty text yields one part, which lets callers read `parts[0]` without a test. The parts are
// views into the caller's text.
std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t i = s.find(at);
    parts.push_back(trimmed(s.substr(0, i)));
    if (i == std::string_view::npos) return parts;
    s.remove_prefix(i + 1);
  }
}

// A number followed by a unit: the longest prefix that reads as a number.
bool number_and_unit(std::string_view text, double& value, std::string_view& unit) {
  // Trying long prefixes first keeps all the digits: "12um" fails as "12um" and "12u", then reads
  // as 12 with unit "um", where a search from the short end would stop at 1. On failure neither
  // output is written.
  for (std::size_t n = text.size(); n > 0; --n) {
    if (std::optional<double> v = read_number(text.substr(0, n))) {
      value = *v;
      unit = trimmed(text.substr(n));
      return true;
    }
  }
  return false;
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

bool TargetRequest::any_given() const {
  // Tilt and depth are compared with their defaults, so an explicit 0 or "middle" does not count
  // as given. The optional fields count even when they hold 0, and straggling has its own flag
  // because its default can also be typed.
  return target || tilt_deg != 0 || depth != 0.5 || table_a || table_c || table_d || !layers_c.empty() ||
         !layers_d.empty() || straggling_given || extrapolate || resolution ||
         beam_spread || energy_resolution || divergence_deg || angle_resolution_deg;
}

// The number stays in the unit typed; conversion to an areal density waits until a density is
// known. The unit must match exactly, including its case.
std::optional<std::string> read_thickness(std::string_view text, ThicknessTyped& out) {
  std::string_view unit;
  if (!number_and_unit(text, out.value, unit))
    return "the thickness " + in_quotes(text) + " is no number with a unit (0.5mg/cm2, 500ug/cm2, 5um, 0.01mm)";
  if (unit == "mg/cm2") out.unit = ThicknessUnitTyped::mg_cm2;
  else if (unit == "ug/cm2") out.unit = ThicknessUnitTyped::ug_cm2;
  else if (unit == "um") out.unit = ThicknessUnitTyped::um;
  else if (unit == "mm") out.unit = ThicknessUnitTyped::mm;
  else if (unit.empty())
    return "the thickness " + in_quotes(text) + " has no unit: give mg/cm2, ug/cm2, um or mm";
  else
    return "the thickness " + in_quotes(text) + " is in " + in_quotes(unit) + ": give mg/cm2, ug/cm2, um or mm";
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(out.value > 0)) return "the thickness " + in_quotes(text) + " must be above 0";
  return std::nullopt;
}

std::optional<std::string> read_density(std::string_view text, double& out) {
  std::string_view unit;
  // The unit may be left out, as a density has only one here: "1.06" and "1.06g/cm3" both give
  // 1.06.
  if (!number_and_unit(text, out, unit) || !(unit.empty() || unit == "g/cm3"))
    return "the density " + in_quotes(text) + " is no number of g/cm3 (1.06 or 1.06g/cm3)";
  if (!(out > 0)) return "the density " + in_quotes(text) + " must be above 0 g/cm3";
  return std::nullopt;
}

// The first part is the path and the rest are keys in free order; a repeated key overwrites the
// earlier one. Unit and ion names are kept as text and are looked up when the table is read.
// `option` is left alone, so the caller sets it.
std::optional<std::string> read_table_argument(std::string_view text, TableArgument& out) {
  const std::vector<std::string_view> parts = split(text, ',');
  out.path = std::string(parts[0]);
  if (out.path.empty()) return "no table file in " + in_quotes(text);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    // With no "=", `eq` is npos and the key is the whole part; the test below then refuses it.
    // Only the first "=" separates, so a value may contain another.
    const std::string_view key = trimmed(parts[i].substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trimmed(parts[i].substr(eq + 1));
    if (eq == std::string_view::npos || value.empty())
      return in_quotes(parts[i]) + " of " + in_quotes(text) + " is no KEY=VALUE (units=, energy=, density=, ion=, method=)";
    if (key == "units") out.units = std::string(value);
    else if (key == "energy") out.energy_unit = std::string(value);
    else if (key == "ion") out.ion = std::string(value);
    else if (key == "density") {
      double d = 0;
      if (std::optional<std::string> p = read_density(value, d)) return *p;
      out.density_g_cm3 = d;
    } else if (key == "method") {
      const std::optional<double> m = read_number(value);
      // The range is tested before the cast to int, which also refuses NaN. The floor test refuses
      // fractions: 2.5 differs from 2.
      if (!m || !(*m >= 0 && *m <= 3) || *m != std::floor(*m))
        return "method=" + std::string(value) + ": a LISE++ method is 0 to 3";
      out.lise_method = static_cast<int>(*m);
    } else {
      return "unknown key " + in_quotes(key) + " in " + in_quotes(text) + " (units=, energy=, density=, ion=, method=)";
    }
  }
  return std::nullopt;
}

std::optional<std::string> read_slab(std::string_view text, bool with_table, SlabArgument& out) {
  const std::vector<std::string_view> parts = split(text, ':');
  // A target needs two parts and a layer three, and one more may follow as the density. For
  // "Al:0.5um:p.txt:2.7" `least` is 3, there are 4 parts, and the density is `parts[3]`.
  const std::size_t least = with_table ? 3 : 2;
  if (parts.size() < least || parts.size() > least + 1)
    return in_quotes(text) + " is not " +
           (with_table ? "MATERIAL:THICKNESS:TABLE[:DENSITY]" : "MATERIAL:THICKNESS[:DENSITY]");
  out.material = std::string(parts[0]);
  if (out.material.empty()) return "no material in " + in_quotes(text);
  if (std::optional<std::string> p = read_thickness(parts[1], out.thickness)) return *p;
  if (with_table) {
    TableArgument t;
    // The slab is split at colons first, so the commas of the table's own keys arrive here intact
    // in one part.
    if (std::optional<std::string> p = read_table_argument(parts[2], t)) return *p;
    out.table = t;
  }
  if (parts.size() == least + 1) {
    double d = 0;
    // This density is the slab's, used to convert its thickness. It is stored apart from a
    // `density=` inside the table argument, which goes to the table's reader.
    if (std::optional<std::string> p = read_density(parts[least], d)) return *p;
    out.density_g_cm3 = d;
  }
  return std::nullopt;
}

std::optional<std::string> read_depth(std::string_view text, double& out) {
  // The three words are shorthand for 0, 0.5 and 1, and a typed fraction may equal either end.
  if (text == "front") out = 0;
  else if (text == "middle") out = 0.5;
  else if (text == "back") out = 1;
  else if (std::optional<double> v = read_number(text); v && *v >= 0 && *v <= 1) out = *v;
  else return in_quotes(text) + " is no depth: front, middle, back or a fraction of the thickness from 0 to 1";
  return std::nullopt;
}

std::optional<std::string> read_width(std::string_view text, WidthTyped& out) {
  std::string_view unit;
  if (!number_and_unit(text, out.value, unit) || !(unit.empty() || unit == "%" || unit == "MeV"))
    return in_quotes(text) + " is no width: a sigma in MeV (0.05) or in percent of the energy (0.1%)";
  out.relative = unit == "%";
  // Percent becomes a fraction once, here, so that `WidthTyped::of` only multiplies: "0.1%" is
  // stored as 0.001 and gives 0.05 MeV at 50 MeV. Zero is allowed, unlike for a thickness.
  if (out.relative) out.value = out.value / 100;
  if (!(out.value >= 0)) return in_quotes(text) + " must not be negative";
  return std::nullopt;
}

// CLI11 keeps references to the fields of `t` and writes them while parsing, so `t` must live
// until the parse is over. An option not given leaves its string empty or its optional unset,
// which is how `read_target_options` recognises it.
void add_target_options(CLI::App& app, TargetOptionTexts& t) {
  app.add_option("--target", t.target,
                 "the target MATERIAL:THICKNESS[:DENSITY]: CD2:0.5mg/cm2, CD2:5um:1.06g/cm3 (thickness in "
                 "mg/cm2, ug/cm2, um or mm; a length takes the density given or the beam's table's)");
  app.add_option("--tilt", t.tilt, "angle (deg) between the target's normal and the beam, towards C; default 0");
  app.add_option("--depth", t.depth,
                 "reaction depth in the target: front, middle (default), back, or a fraction 0 to 1");
  app.add_option("--stopping-a", t.stopping_a,
                 "stopping table of the beam in the target: FILE[,units=U][,energy=U][,density=D][,ion=N]"
                 "[,method=M] (what the file does not state)");
  app.add_option("--stopping-c", t.stopping_c, "stopping table of C in the target, as --stopping-a");
  app.add_option("--stopping-d", t.stopping_d, "stopping table of D in the target (the D columns)");
  app.add_option("--layer", t.layers_c,
                 "a layer C crosses after the target, in order: MATERIAL:THICKNESS:TABLE[:DENSITY], "
                 "e.g. Al:0.5um:p_in_al.txt (across C's flight)");
  app.add_option("--layer-d", t.layers_d, "a layer D crosses after the target, as --layer");
  app.add_option("--straggling", t.straggling,
                 "energy straggling: bohr (the default, Bohr's from the electrons of each layer), srim (SRIM's "
                 "range straggling as an energy width: more than the spread of the loss) or auto (SRIM's where "
                 "the table has it, else Bohr's)");
  app.add_flag("--extrapolate", t.extrapolate,
               "take energies beyond a table's rows by the stated extrapolation instead of refusing them");
  app.add_flag("--resolution", t.resolution,
               "the sigma(Ex) budget per lab angle of --lab: each term, the total sigma and FWHM");
  app.add_option("--beam-spread", t.beam_spread, "beam energy spread, sigma: MeV (0.05) or % of E (0.1%)");
  app.add_option("--divergence", t.divergence, "beam angular divergence, sigma (deg)");
  app.add_option("--angle-resolution", t.angle_resolution, "detector angular resolution, sigma (deg)");
  app.add_option("--energy-resolution", t.energy_resolution,
                 "detector energy resolution, sigma: MeV (0.03) or % of T_C");
}

std::optional<std::string> read_target_options(const TargetOptionTexts& t, TargetRequest& out) {
  auto named = [](const char* option, const std::string& message) { return std::string(option) + ": " + message; };
  if (!t.target.empty()) {
    SlabArgument s;
    if (auto p = read_slab(t.target, false, s)) return named("--target", *p);
    out.target = s;
  }
  if (t.tilt) {
    // At 90 degrees the beam would run along the target's plane and the path through it would have
    // no finite length, so both limits are excluded.
    if (!(std::fabs(*t.tilt) < 90)) return named("--tilt", "the tilt must lie between -90 and 90 degrees");
    out.tilt_deg = *t.tilt;
  }
  if (!t.depth.empty())
    if (auto p = read_depth(t.depth, out.depth)) return named("--depth", *p);
  // This list and `into` are paired by index: the text at position i is stored at position i, so
  // both must keep the order beam, C, D.
  const std::pair<const char*, const std::string*> tables[] = {
      {"--stopping-a", &t.stopping_a}, {"--stopping-c", &t.stopping_c}, {"--stopping-d", &t.stopping_d}};
  std::optional<TableArgument>* into[] = {&out.table_a, &out.table_c, &out.table_d};
  for (int i = 0; i < 3; ++i) {
    if (tables[i].second->empty()) continue;
    TableArgument s;
    // Set before reading because `read_table_argument` does not fill it, and later refusals about
    // the file name the option from this field.
    s.option = tables[i].first;
    if (auto p = read_table_argument(*tables[i].second, s)) return named(tables[i].first, *p);
    *into[i] = s;
  }
  for (const auto& [option, texts, layers] :
       {std::tuple{"--layer", &t.layers_c, &out.layers_c}, std::tuple{"--layer-d", &t.layers_d, &out.layers_d}})
    for (const std::string& text : *texts) {
      SlabArgument s;
      if (auto p = read_slab(text, true, s)) return named(option, *p);
      // A successful `read_slab` with `with_table` true has filled `table`, so it can be
      // dereferenced. Layers are appended in the order typed, which is the order of crossing.
      s.table->option = option;
      layers->push_back(s);
    }
  if (!t.straggling.empty()) {
    // Records that the option was typed, since "bohr" leaves the same value as the default.
    out.straggling_given = true;
    if (t.straggling == "auto") out.straggling = StragglingChoice::automatic;
    else if (t.straggling == "bohr") out.straggling = StragglingChoice::bohr;
    else if (t.straggling == "srim") out.straggling = StragglingChoice::srim;
    else return named("--straggling", in_quotes(t.straggling) + " is none of auto, bohr, srim");
  }
  out.extrapolate = t.extrapolate;
  out.resolution = t.resolution;
  // Both widths share one form, but a percentage refers to different energies later: the beam's at
  // the entrance, and C's at its detector.
  for (const auto& [option, text, width] : {std::tuple{"--beam-spread", &t.beam_spread, &out.beam_spread},
                                            std::tuple{"--energy-resolution", &t.energy_resolution,
                                                       &out.energy_resolution}}) {
    if (text->empty()) continue;
    WidthTyped w;
    if (auto p = read_width(*text, w)) return named(option, *p);
    *width = w;
  }
  for (const auto& [option, given, angle] :
       {std::tuple{"--divergence", &t.divergence, &out.divergence_deg},
        std::tuple{"--angle-resolution", &t.angle_resolution, &out.angle_resolution_deg}}) {
    // This tests whether the option was given, not its value, so an explicit 0 passes the range
    // check and is stored.
    if (!*given) continue;
    if (!(**given >= 0 && **given <= 90)) return named(option, "a sigma from 0 to 90 degrees");
    *angle = *given;
  }
  return std::nullopt;
}

}  // namespace tamsor::calc
