// Particle entry: the reaction B(A,C)D by the charge and mass numbers of the
// projectile A, the target B and the outgoing particle C; the residual nucleus D
// follows from the conservation of charge and nucleon number.

#include "dialogue/particle_entry.h"

#include <array>
#include <istream>
#include <memory>
#include <string>

#include "text/text_record.h"
#include "io/console.h"

namespace tamsor {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ','; }

// An optional sign followed by 1 to 9 digits.
bool read_token(std::string_view t, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::size_t digits = t.size() - i;
  if (digits < 1 || digits > 9) return false;
  int v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// Reads Z and A of the projectile, the target and the outgoing particle, as
// many lines as needed; false when the answer is not a list of integers.
bool read_particle_numbers(Console& con, Reaction& reaction) {
  int got = 0;
  std::string line;
  while (got < 6) {
    line = con.keyboard_line();
    int commas = 0;  // commas since the last number on this line
    std::size_t i = 0, n = line.size();
    while (i < n && got < 6) {
      char c = line[i];
      if (is_blank(c)) {
        ++i;
      } else if (c == ',') {
        if (++commas == 2) return false;
        ++i;
      } else {
        std::size_t j = i;
        while (j < n && !is_separator(line[j])) ++j;
        int v;
        if (!read_token(std::string_view(line).substr(i, j - i), v)) return false;
        Nuclide& particle = reaction.particles[static_cast<std::size_t>(got / 2)];
        if (got % 2 == 0) particle.z = v;
        else particle.a = v;
        ++got;
        commas = 0;
        i = j;
      }
    }
  }
  return true;
}

// Z may be negative only for a particle with A of at least 1; A = 0 only with Z = 0.
bool acceptable(const Nuclide& n) {
  if (n.z > n.a) return false;
  if (n.a < 1 && n.z < 0) return false;
  return true;
}

void list_elements(Console& con) {
  std::unique_ptr<std::istream> in = con.disk().open_for_reading("elements.txt");
  if (!in) {
    con.error(" ERROR when opening elements.txt");
    return;
  }
  std::string line;
  char buf[80];
  for (int k = 0; k < 20; ++k) {
    const LineRead got = read_line(*in, line);
    if (got == LineRead::read_error) con.error(" ERROR when reading elements.txt");
    if (got != LineRead::line) break;
    con.screen_line(column_field(line, 1, 80, buf));
  }
}

// The individual particle file: the first word of the next non-empty line,
// cut to 23 characters. True when it names a file beginning with "I" or "i".
bool individual_file(Console& con, Session& session) {
  con.say(" Mass values that are not in the International Atomic Mass");
  con.say(" Tables are accessible via an individual input file with a");
  con.say(" name in format a23 starting with I; enter file name ");
  std::string line;
  std::size_t from = 0;
  for (;;) {
    line = con.keyboard_line();
    from = 0;
    while (from < line.size() && is_separator(line[from])) ++from;
    if (from < line.size()) break;
  }
  std::size_t to = from;
  while (to < line.size() && !is_separator(line[to])) ++to;
  std::string_view word = std::string_view(line).substr(from, to - from);
  name_particle_file(session, word);
  FreeRecord r;
  r.text(" File name ").text(session.particle_file).text(" was generated");
  con.screen_line(r.view());
  return names_individual_file(session);
}

}  // namespace

void enter_particles(Console& con, Reaction& reaction, Session& session) {
  std::array<Nuclide, 4>& p = reaction.particles;
  for (;;) {
    con.say(" Enter: Z, A of projectile, target, outgoing particle ");
    con.say(" Enter   ?   for help ");
    if (!read_particle_numbers(con, reaction)) {
      con.say(" Option to enter  L   for a Z-list of the elements or enter");
      con.say(" I for individual input of the mass values, repeat as default ");
      char c = con.keyboard_char();
      if (c == 'L' || c == 'l') list_elements(con);
      else if ((c == 'I' || c == 'i') && individual_file(con, session)) return;
      continue;
    }
    if (p[slot_a].a == 0 || p[slot_b].a == 0) continue;
    if (p[slot_c].a == 0) p[slot_c] = p[slot_a];  // elastic scattering: C is the projectile
    long long zd = static_cast<long long>(p[slot_a].z) + p[slot_b].z - p[slot_c].z;
    long long ad = static_cast<long long>(p[slot_a].a) + p[slot_b].a - p[slot_c].a;
    const long long lo = -2147483648LL, hi = 2147483647LL;
    if (zd < lo || zd > hi || ad < lo || ad > hi) continue;
    p[slot_d] = {static_cast<int>(zd), static_cast<int>(ad)};
    if (!acceptable(p[slot_a]) || !acceptable(p[slot_b]) || !acceptable(p[slot_c]) ||
        !acceptable(p[slot_d]))
      continue;

    Record name;
    name.text("N");
    for (std::size_t s = slot_a; s <= slot_c; ++s)
      name.zero_filled(3, p[s].z).zero_filled(3, p[s].a);
    name.text(".par");
    name_particle_file(session, name.view());
    FreeRecord r;
    r.text(" File name ").text(session.particle_file).text(" generated");
    con.screen_line(r.view());
    return;
  }
}

}  // namespace tamsor
