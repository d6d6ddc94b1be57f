/*
 * Turns the text of a particle table into values and finds particles in it by name. The reader
 * goes through the bytes line by line, splits each particle line at blanks, converts the numbers
 * and checks every name and alias against those of the lines before. The first fault ends the
 * reading with an empty particle list and an error that carries the line. The look-up relies on
 * the uniqueness without case that the reader enforces, so a table filled in another way has to
 * keep that rule too.
 */
#include "masses/particle_table.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace tamsor {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The fields are views into `line`, valid as long as its bytes are. A run of blanks separates once
// and yields no empty field.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > from) out.push_back(line.substr(from, i - from));
  }
  return out;
}

bool whole_number(std::string_view s, int& out) {
  // std::from_chars takes a minus sign but no plus, so the plus of a charge such as +1 is dropped
  // first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole field must be used up: 1.5 stops at the point and is refused.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool real_number(std::string_view s, double& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // std::from_chars also reads "inf" and "nan"; isfinite keeps them out of the masses.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

ParticleTable parse_particle_table(std::string_view bytes, ParticleTableError& error) {
  ParticleTable table;
  error = {};
  int number = 0;
  std::size_t at = 0;
  // Every name and alias without case, with the line that took it first.
  std::vector<std::pair<std::string, int>> taken;
  // Drops the particles read so far but keeps the head lines.
  auto fail = [&](std::string reason) {
    error = {number, std::move(reason)};
    table.particles.clear();
    return table;
  };
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // A last line without a line end is still read, and a line end at the very end adds no further
    // line.
    at = end == std::string_view::npos ? bytes.size() : end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '#') {
      if (table.particles.empty()) {
        std::string_view text = line.substr(1);
        if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
        table.head.emplace_back(text);
      }
      continue;
    }
    const std::vector<std::string_view> f = fields_of(line);
    if (f.empty()) continue;
    if (f.size() != 4 && f.size() != 5)
      return fail("a particle line holds name, aliases, charge, baryon number and mass (MeV); this one has " +
                  std::to_string(f.size()) + " fields");
    TableParticle p;
    p.line = number;
    p.name = std::string(f[0]);
    // The three numbers are addressed from the end of the line, so the same indices serve with and
    // without the alias column.
    const std::size_t n = f.size();
    if (n == 5) {
      std::string_view list = f[1];
      for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view alias = list.substr(0, comma);
        // Catches a leading, doubled or trailing comma: "a," leaves an empty rest after the first
        // alias.
        if (alias.empty()) return fail("an empty alias in '" + std::string(f[1]) + "'");
        p.aliases.emplace_back(alias);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    }
    if (!whole_number(f[n - 3], p.charge))
      return fail("the charge of " + p.name + ", '" + std::string(f[n - 3]) + "', is no whole number");
    if (!whole_number(f[n - 2], p.baryon))
      return fail("the baryon number of " + p.name + ", '" + std::string(f[n - 2]) + "', is no whole number");
    if (!real_number(f[n - 1], p.mass_mev))
      return fail("the mass of " + p.name + ", '" + std::string(f[n - 1]) + "', is not a number");
    if (p.mass_mev < 0) return fail("the mass of " + p.name + " is negative (" + std::string(f[n - 1]) + ")");
    std::vector<std::string> names{p.name};
    names.insert(names.end(), p.aliases.begin(), p.aliases.end());
    for (const std::string& name : names) {
      const std::string key = lower(name);
      for (const auto& [other, line_of] : taken)
        if (other == key)
          return fail("the name " + name + " is taken already on line " + std::to_string(line_of) +
                      " (names are compared without case)");
      // Entered name by name, so an alias that repeats its own particle's name is refused as well.
      taken.emplace_back(key, number);
    }
    table.particles.push_back(std::move(p));
  }
  if (table.particles.empty()) {
    number = number == 0 ? 1 : number;
    return fail("the file holds no particle");
  }
  return table;
}

// The pointer leads into table.particles and holds while that vector lives unchanged.
const TableParticle* find_particle(const ParticleTable& table, std::string_view name) {
  for (const TableParticle& p : table.particles) {
    if (p.name == name) return &p;
    for (const std::string& a : p.aliases)
      if (a == name) return &p;
  }
  // Names are unique without case (the reader checks it), so at most one matches.
  const std::string key = lower(name);
  for (const TableParticle& p : table.particles) {
    if (lower(p.name) == key) return &p;
    for (const std::string& a : p.aliases)
      if (lower(a) == key) return &p;
  }
  return nullptr;
}

}  // namespace tamsor
