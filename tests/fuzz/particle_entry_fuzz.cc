// The particle entry: six charge and mass numbers in free form over as many
// lines as needed, the help options L and I, and the individual file name.
// Every input is followed by three valid reaction lines, so enter_particles must
// return (the keyboard never ends); it then holds either an individual file
// name beginning with I or a reaction that passes the particle checks, with
// D from the conservation of charge and nucleon number and the default name.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "dialogue/particle_entry.h"
#include "fuzz_support.h"

namespace {

bool acceptable(const tamsor::Nuclide& n) { return !(n.z > n.a) && !(n.a < 1 && n.z < 0); }

std::string three_digits(int v) {
  if (v < 0 || v > 999) return "***";
  std::string s = std::to_string(v);
  return std::string(3 - s.size(), '0') + s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string keys_text(reinterpret_cast<const char*>(data), size);
  keys_text += "\n1 1 6 12 0 1\n1 1 6 12 0 1\n1 1 6 12 0 1\n";
  fuzz::QuietConsole io(keys_text);
  io.folder.files["elements.txt"] =
      " Z-list of the elements\n   0 n    1 H    2 He\n   3 Li   4 Be\n";
  tamsor::Reaction reaction;
  tamsor::Session session;
  tamsor::enter_particles(io.con, reaction, session);

  std::string_view name = session.particle_file;
  FUZZ_CHECK(name.size() == 23);
  if (name[0] == 'I' || name[0] == 'i') {
    // An individual file: one word of the answer, no blank or comma inside.
    std::string_view word = name.substr(0, name.find(' '));
    FUZZ_CHECK(!word.empty() && word.find(',') == std::string_view::npos);
    FUZZ_CHECK(name.find_first_not_of(' ', word.size()) == std::string_view::npos);
    return 0;
  }
  const auto& p = reaction.particles;
  FUZZ_CHECK(p[0].a != 0 && p[1].a != 0 && p[2].a != 0);
  for (const tamsor::Nuclide& n : p) FUZZ_CHECK(acceptable(n));
  FUZZ_CHECK(static_cast<long long>(p[3].z) == static_cast<long long>(p[0].z) + p[1].z - p[2].z);
  FUZZ_CHECK(static_cast<long long>(p[3].a) == static_cast<long long>(p[0].a) + p[1].a - p[2].a);
  std::string expected = "N";
  for (int s = 0; s < 3; ++s) expected += three_digits(p[s].z) + three_digits(p[s].a);
  expected += ".par";
  FUZZ_CHECK(name == expected);
  return 0;
}
