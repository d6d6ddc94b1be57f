// tamsor: relativistic two-body reaction kinematics B(A,C)D at the terminal.
// The run driver: start-up, then the loops over reactions, level choices and
// energy dialogues.

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "io/console.h"
#include "dialogue/energy_input.h"
#include "dialogue/particle_entry.h"
#include "dialogue/response_log.h"
#include "dialogue/text_record.h"
#include "dialogue/energy_series.h"
#include "masses/excited_levels.h"
#include "masses/mass_input.h"
#include "masses/particle_file.h"
#include "state/state.h"

using namespace tamsor;

namespace {

// The first lines of the disclaimer, each shown as exactly 80 characters.
void show_disclaimer() {
  std::unique_ptr<std::istream> in = con.disk->open_for_reading("disclaimer.txt");
  if (!in) return;
  std::string line;
  for (int k = 0; k < 10; ++k) {
    if (!read_line(*in, line)) break;
    char buf[80];
    screen_line(column_field(line, 1, 80, buf));
  }
}

// A yes/no question: the prompt, then a one-character answer.
bool ask_yes(std::string_view prompt) {
  say(prompt);
  return is_yes(keyboard_char());
}

// Masses in MeV for the selected levels, then, when any selected level can
// have a forward cone, the cone-range report.
void masses_q_value_and_cone_ranges(int selected_count) {
  report_cone_ranges(reaction_from_records(), selected_levels(selected_count));
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  // The files of the run, open until it ends (end_run closes them).
  static std::unique_ptr<std::ostream> results_file;
  static std::unique_ptr<std::ostream> log_file;

  // Start-up.
  blank.rad_per_deg = std::atan(1.0) * 4 / 180;
  new1.mev_per_u = param::standard_mev_per_u;
  say(" default cst=931.494061 MeV/amu");
  int selected_count = 1;
  show_disclaimer();

  results_file = con.disk->open_for_writing("tamsout.txt");
  if (!results_file) {
    say(" ERROR when opening tamsout.txt");
    end_run(1);
  }
  con.results = results_file.get();
  log_file = con.disk->open_for_writing("response.log");
  if (!log_file) {
    say(" ERROR when opening response.log");
    end_run(1);
  }
  con.log = log_file.get();
  for (std::string_view h :
       {" Units of output data:", " Energy (MeV)", " Angle (degree)", " Mass (MeV and/or amu)"}) {
    FreeRecord r;
    r.text(h);
    results_line(r.view());
  }
  flush_outputs();

  int level_count = 0, retry = 0, atomic_masses = 0, cm_flag = 0;
  for (;;) {  // reactions
    enter_particles();
    level_count = 0;
    new1.level_energy(1) = 0;
    blank.cone_limit_inv = 0;
    bool from_file = comtit.particle_file(1) == 'I' || comtit.particle_file(1) == 'i';
    if (!from_file) from_file = ask_yes(" Enter y[es] if you want to use your own mass file ");
    retry = 0;
    if (from_file) {
      report_line(FreeRecord().text(" Input from previously prepared mass table").view());
      masses_from_particle_file(level_count, retry);
    } else {
      atomic_masses = ask_yes(" Enter y[es] if you want to use ATOMIC masses ") ? 4 : 0;
      report_line(FreeRecord().text(" Input from 2012 Atomic Mass Tables").view());
      masses_from_table(atomic_masses, level_count, retry);
    }
    flush_outputs();
    if (retry == 1) continue;

    bool same_reaction = true;
    while (same_reaction) {  // level choices
      if (level_count > 1) {
        choose_levels(level_count, selected_count);
        log_reaction_heading();
      } else if (level_count == 1) {
        // A table of one level is that level.
        new1.level_energy(1) = new1.level_table(1);
        selected_count = 1;
      }
      masses_q_value_and_cone_ranges(selected_count);
      flush_outputs();
      for (;;) {  // energy dialogues
        enter_energies(cm_flag, selected_count);
        flush_outputs();
        if (!ask_yes(" Enter y[es] if you want to continue with the same reaction ")) {
          same_reaction = false;
          break;
        }
        if (ask_yes(" Enter y[es] if you want to try other excited levels ")) break;
      }
    }
    say(" Enter y[es] if you want to continue with some other reaction ");
    selected_count = 1;
      if (!is_yes(keyboard_char())) break;
  }

  flush_outputs();
  end_run(0);
}
