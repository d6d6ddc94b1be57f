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
  comtit = Comtit{};
  comtit.title.blank();
  comtit.particle_file.blank();
}

}  // namespace tamsor
