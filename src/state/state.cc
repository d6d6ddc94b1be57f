/*
 * Holds the single instance of each shared record, resets them together, and copies parts of them
 * into values the caller owns. Such copies do not follow later changes to the records.
 */
#include "state/state.h"

namespace tamsor {

Blank blank;
Allgdt allgdt;
Resn resn;
Outp outp;
Outp2 outp2;
Part part;
New new_;
New1 new1;
Comtit comtit;

namespace {
// Text fields start as blanks; the numeric fields are zero as static storage.
struct BlankTexts {
  BlankTexts() {
    comtit.title.blank();
    comtit.particle_file.blank();
  }
} blank_texts;
}  // namespace

void reset_state() {
  blank = Blank{};
  allgdt = Allgdt{};
  resn = Resn{};
  outp = Outp{};
  outp2 = Outp2{};
  part = Part{};
  new_ = New{};
  new1 = New1{};
  // Comtit{} fills both texts with zero characters, so the blanks must be written after it.
  comtit = Comtit{};
  comtit.title.blank();
  comtit.particle_file.blank();
}

}  // namespace tamsor

namespace tamsor {

Reaction reaction_from_records() {
  Reaction r;
  for (int i = 1; i <= 4; ++i) {
    // Records count from 1 and the arrays from 0: D, slot 4, lands at index 3.
    r.particles[static_cast<std::size_t>(i - 1)] = {part.charge_number(i), part.mass_number(i)};
    r.mass_u[static_cast<std::size_t>(i - 1)] = blank.mass_u(i);
  }
  r.mev_per_u = new1.mev_per_u;
  r.title.assign(comtit.title.view());
  return r;
}

std::vector<double> selected_levels(int count) {
  std::vector<double> levels;
  // A count of 0 gives an empty list; count must not exceed param::max_levels.
  for (int i = 1; i <= count; ++i) levels.push_back(new1.level_energy(i));
  return levels;
}

}  // namespace tamsor
