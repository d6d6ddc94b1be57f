// The Q-value and threshold of a reaction in the physicist's notation, from
// the four rest masses in u that the analysis has (atomic masses here), on
// tamsor's installed engine:
//
//   q_and_threshold '7Li(p,n)' M_A M_B M_C M_D
//
// prints the four particles as the notation reader derived them, then Q and
// the threshold in MeV with every digit a double holds.
#include <cstdio>
#include <cstdlib>

#include <tamsor/calc/notation.h>
#include <tamsor/engine/exit_channel.h>
#include <tamsor/engine/reaction.h>
#include <tamsor/engine/threshold.h>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s REACTION M_A M_B M_C M_D (atomic masses in u)\n", argv[0]);
    return 2;
  }
  const tamsor::calc::NotationResult read = tamsor::calc::read_notation(argv[1], {});
  if (!read.reaction) {
    std::fprintf(stderr, "%s\n", read.error.c_str());
    return 2;
  }
  tamsor::Reaction reaction;
  reaction.atomic = true;
  for (int s = 0; s < 4; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const tamsor::calc::Particle& p = read.reaction->particles[i];
    reaction.particles[i] = p.nuclide;
    reaction.mass_u[i] = std::strtod(argv[2 + s], nullptr);
    std::printf("%c %s Z=%d A=%d\n", "ABCD"[s], p.name.c_str(), p.nuclide.z, p.nuclide.a);
  }
  const tamsor::Channel ground = tamsor::exit_channel(reaction, 0.0, 0.0);
  std::printf("Q %.17g\nthreshold %.17g\n", ground.q, tamsor::closed_form_threshold(ground));
  return 0;
}
