#include "calc/notation.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tamsor::calc {

namespace {

constexpr std::array<std::string_view, 119> symbols = {
    "n",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

struct Alias {
  std::string_view name;
  Nuclide nuclide;
  bool nucleus;
};

// Light particles by their usual letters, and the photon (massless, so it
// needs no table); every other particle that is no nucleus comes from the
// particle table.
constexpr Alias aliases[] = {
    {"p", {1, 1}, true},  {"n", {0, 1}, true},  {"d", {1, 2}, true},     {"t", {1, 3}, true},
    {"a", {2, 4}, true},  {"alpha", {2, 4}, true}, {"g", {0, 0}, false}, {"gamma", {0, 0}, false},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool same_letters(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// Levenshtein distance of two names, letters compared without case.
int edit_distance(std::string_view a, std::string_view b) {
  const std::string x = lower(a), y = lower(b);
  std::vector<int> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= x.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// The mass number and the letters of a nuclide name ("12C" -> 12, "C").
bool split_nuclide(std::string_view name, int& a, std::string_view& letters) {
  std::size_t i = 0;
  a = 0;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) {
    if (a > 100000) return false;
    a = a * 10 + (name[i] - '0');
    ++i;
  }
  if (i == 0 || i == name.size()) return false;
  letters = name.substr(i);
  return std::all_of(letters.begin(), letters.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  const std::size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::string_view element_symbol(int z) {
  if (z < 0 || z >= static_cast<int>(symbols.size())) return {};
  return symbols[static_cast<std::size_t>(z)];
}

std::optional<Particle> particle_named(std::string_view name, const ParticleTable* particles) {
  for (const Alias& al : aliases)
    if (same_letters(al.name, name)) return Particle{std::string(al.name), al.nuclide, al.nucleus, {}};
  int a;
  std::string_view letters;
  if (!split_nuclide(name, a, letters) || a < 1) {
    if (particles)
      if (const TableParticle* t = find_particle(*particles, name)) {
        // The photon by any of its names is the photon of the letter g.
        if (t->charge == 0 && t->baryon == 0 && t->mass_mev == 0) return Particle{"g", {0, 0}, false, {}};
        return Particle{t->name, {t->charge, t->baryon}, false, t->mass_mev};
      }
    return std::nullopt;
  }
  // The symbol as written, else in any case; "n" is the neutron only as written
  // and with A = 1 ("13N" and "13n" are nitrogen).
  int found = -1;
  for (std::size_t z = 0; z < symbols.size() && found < 0; ++z)
    if (symbols[z] == letters && (z > 0 || a == 1)) found = static_cast<int>(z);
  for (std::size_t z = 1; z < symbols.size() && found < 0; ++z)
    if (same_letters(symbols[z], letters)) found = static_cast<int>(z);
  if (found < 0 || found > a) return std::nullopt;  // no element, or more protons than nucleons
  return Particle{std::to_string(a) + std::string(symbols[static_cast<std::size_t>(found)]),
                  {found, a}, true, {}};
}

std::string nuclide_name(const Nuclide& n) {
  if (n.z == 0 && n.a == 0) return "g";
  if (n.z == 0 && n.a == 1) return "n";
  if (n.z == 1 && n.a == 1) return "p";
  return std::to_string(n.a) + std::string(element_symbol(n.z));
}

std::string nearest_spelling(std::string_view name, const KnownNuclides& known,
                             const ParticleTable* particles) {
  struct Candidate {
    std::string text;
    int distance;
    bool in_table;
  };
  std::vector<Candidate> candidates;
  for (const Alias& al : aliases)
    candidates.push_back({std::string(al.name), edit_distance(name, al.name), true});
  if (particles)
    for (const TableParticle& t : particles->particles) {
      candidates.push_back({t.name, edit_distance(name, t.name), true});
      for (const std::string& al : t.aliases) candidates.push_back({al, edit_distance(name, al), true});
    }
  // Nuclide spellings: the mass number typed (in front or behind the letters)
  // with every symbol.
  std::string digits, letters;
  for (char c : name) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    else if (std::isalpha(static_cast<unsigned char>(c))) letters += c;
  }
  if (!digits.empty() && digits.size() <= 3) {
    const int a = std::stoi(digits);
    for (std::size_t z = 0; z < symbols.size(); ++z) {
      if (static_cast<int>(z) > a) break;
      const std::string text = std::to_string(a) + std::string(symbols[z]);
      // Letters and number in the wrong order ("Li7") count as one edit.
      int d = std::min(edit_distance(name, text),
                       1 + edit_distance(letters, symbols[z]) +
                           (letters.size() + digits.size() == name.size() ? 0 : 1));
      candidates.push_back({text, d, known.count({static_cast<int>(z), a}) > 0});
    }
  }
  const Candidate* best = nullptr;
  for (const Candidate& c : candidates) {
    // A suggestion is a spelling that reads, never the one typed ("0n" is
    // no particle: its mass number is 0).
    if (c.text == name || !particle_named(c.text, particles)) continue;
    if (!best || c.distance < best->distance ||
        (c.distance == best->distance && c.in_table && !best->in_table))
      best = &c;
  }
  // Too far from anything to be a typo of it.
  if (!best || best->distance > std::max<int>(1, static_cast<int>(name.size()) / 2)) return "";
  return best->text;
}

namespace {

// The notation cut at its parentheses: B before the first "(", A and C
// between it and its matching ")" at the one comma outside any inner
// parentheses, D after it. A part holding parentheses or a comma of its own
// must be a name of the particle table ("psi(2S)"); false when the text is
// not written so.
bool cut_notation(const std::string& text, const ParticleTable* particles, std::array<std::string, 4>& parts) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return false;
  std::size_t comma = std::string::npos, close = std::string::npos;
  int depth = 0;
  for (std::size_t i = open; i < text.size() && close == std::string::npos; ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) close = i;
    else if (text[i] == ',' && depth == 1) {
      if (comma != std::string::npos) return false;
      comma = i;
    }
  }
  if (comma == std::string::npos || close == std::string::npos) return false;
  const std::string_view t(text);
  parts = {trimmed(t.substr(open + 1, comma - open - 1)), trimmed(t.substr(0, open)),
           trimmed(t.substr(comma + 1, close - comma - 1)), trimmed(t.substr(close + 1))};
  for (const std::string& part : parts)
    if (part.find_first_of("(),") != std::string::npos && !(particles && find_particle(*particles, part)))
      return false;
  return true;
}

}  // namespace

NotationResult read_notation(std::string_view text_in, const KnownNuclides& known,
                             const ParticleTable* particles) {
  NotationResult out;
  const std::string text = trimmed(text_in);
  std::array<std::string, 4> parts;  // A, B, C, D
  if (!cut_notation(text, particles, parts)) {
    out.error = "the reaction '" + text + "' is not written B(A,C)D (for example 7Li(p,n)7Be)";
    return out;
  }
  static constexpr const char* role[4] = {"projectile", "target", "outgoing particle",
                                          "residual nucleus"};
  ReactionNotation r;
  for (int s = 0; s < 4; ++s) {
    const std::string& part = parts[static_cast<std::size_t>(s)];
    if (part.empty()) {
      if (s == slot_d) continue;  // derived below
      out.error = std::string("the ") + role[s] + " is missing in " + text;
      return out;
    }
    std::optional<Particle> p = particle_named(part, particles);
    if (!p) {
      out.error = "unknown particle '" + part + "' in " + text;
      const std::string near = nearest_spelling(part, known, particles);
      if (!near.empty()) out.error += "; did you mean " + near + "?";
      return out;
    }
    r.particles[static_cast<std::size_t>(s)] = *p;
  }
  // With a lepton, meson or baryon of the table the sums are of the charge and
  // the baryon number, a nucleus counting Z and A.
  bool named = false;
  for (int s = 0; s < 3; ++s) named = named || is_table_particle(r.particles[static_cast<std::size_t>(s)]);
  const Nuclide a = r.particles[slot_a].nuclide, b = r.particles[slot_b].nuclide,
                c = r.particles[slot_c].nuclide;
  const int z_in = a.z + b.z, a_in = a.a + b.a;
  if (parts[slot_d].empty()) {
    const Nuclide d{z_in - c.z, a_in - c.a};
    if (d.a < 0 || d.z < 0 || d.z > d.a || (d.a == 0 && d.z != 0) ||
        d.z >= static_cast<int>(symbols.size())) {
      out.error = "no residual nucleus for " + text + ": it would have Z = " +
                  std::to_string(d.z) + " and A = " + std::to_string(d.a);
      if (named)
        out.error += " (charge " + std::to_string(d.z) + ", baryon number " + std::to_string(d.a) +
                     "); a residual that is no nucleus has to be named";
      return out;
    }
    r.particles[slot_d] = Particle{nuclide_name(d), d, !(d.z == 0 && d.a == 0), {}};
    r.d_derived = true;
  }
  named = named || is_table_particle(r.particles[slot_d]);
  const Nuclide d = r.particles[slot_d].nuclide;
  auto conserved = [&](const char* what, int ia, int ib, int ic, int id) {
    if (ia + ib == ic + id) return true;
    out.error = text + " does not conserve " + what + ": " + std::to_string(ia) + " + " +
                std::to_string(ib) + " = " + std::to_string(ia + ib) + " before, " +
                std::to_string(ic) + " + " + std::to_string(id) + " = " +
                std::to_string(ic + id) + " after";
    return false;
  };
  if (!conserved(named ? "the charge (Z of a nucleus, in e)" : "the charge Z", a.z, b.z, c.z, d.z)) return out;
  if (!conserved(named ? "the baryon number (A of a nucleus)" : "the mass number A", a.a, b.a, c.a, d.a))
    return out;
  if (b.a == 0 || !r.particles[slot_b].nucleus) {
    out.error = "the target of " + text + " must be a nucleus at rest";
    return out;
  }
  r.text = parts[slot_b] + "(" + parts[slot_a] + "," + parts[slot_c] + ")" +
           r.particles[slot_d].name;
  out.reaction = r;
  return out;
}

}  // namespace tamsor::calc
