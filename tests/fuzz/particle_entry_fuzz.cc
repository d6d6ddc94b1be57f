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
#include "state/state.h"

using tamsor::comtit;
using tamsor::part;

namespace {

bool acceptable(int s) {
  int z = part.charge_number(s), a = part.mass_number(s);
  return !(z > a) && !(a < 1 && z < 0);
}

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
  tamsor::reset_state();

  tamsor::enter_particles(io.con);

  std::string_view name = comtit.particle_file.view();
  if (name[0] == 'I' || name[0] == 'i') {
    // An individual file: one word of the answer, no blank or comma inside.
    std::string_view word = name.substr(0, name.find(' '));
    FUZZ_CHECK(!word.empty() && word.find(',') == std::string_view::npos);
    FUZZ_CHECK(name.find_first_not_of(' ', word.size()) == std::string_view::npos);
    return 0;
  }
  FUZZ_CHECK(part.mass_number(1) != 0 && part.mass_number(2) != 0 && part.mass_number(3) != 0);
  for (int s = 1; s <= 4; ++s) FUZZ_CHECK(acceptable(s));
  FUZZ_CHECK(static_cast<long long>(part.charge_number(4)) ==
             static_cast<long long>(part.charge_number(1)) + part.charge_number(2) -
                 part.charge_number(3));
  FUZZ_CHECK(static_cast<long long>(part.mass_number(4)) ==
             static_cast<long long>(part.mass_number(1)) + part.mass_number(2) -
                 part.mass_number(3));
  std::string expected = "N";
  for (int s = 1; s <= 3; ++s)
    expected += three_digits(part.charge_number(s)) + three_digits(part.mass_number(s));
  expected += ".par";
  FUZZ_CHECK(name == expected);
  return 0;
}
