#include "dialogue/run.h"

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "dialogue/energy_input.h"
#include "dialogue/energy_series.h"
#include "dialogue/particle_entry.h"
#include "dialogue/response_log.h"
#include "dialogue/text_record.h"
#include "io/console.h"
#include "masses/excited_levels.h"
#include "masses/mass_input.h"
#include "masses/particle_file.h"
#include "state/state.h"

namespace tamsor {

namespace {

// The first lines of the disclaimer, each shown as exactly 80 characters.
void show_disclaimer(Console& con) {
  std::unique_ptr<std::istream> in = con.disk().open_for_reading("disclaimer.txt");
  if (!in) return;
  std::string line;
  for (int k = 0; k < 10; ++k) {
    if (!read_line(*in, line)) break;
    char buf[80];
    con.screen_line(column_field(line, 1, 80, buf));
  }
}

// One reaction after another until the user wants no more.
void run_reactions(Console& con) {
  int level_count = 0, retry = 0, atomic_masses = 0, cm_flag = 0;
  int selected_count = 1;
  for (;;) {  // reactions
    enter_particles(con);
    level_count = 0;
    new1.level_energy(1) = 0;
    blank.cone_limit_inv = 0;
    bool from_file = comtit.particle_file(1) == 'I' || comtit.particle_file(1) == 'i';
    if (!from_file) from_file = con.ask_yes(" Enter y[es] if you want to use your own mass file ");
    retry = 0;
    if (from_file) {
      con.report_line(FreeRecord().text(" Input from previously prepared mass table").view());
      masses_from_particle_file(con, level_count, retry);
    } else {
      atomic_masses = con.ask_yes(" Enter y[es] if you want to use ATOMIC masses ") ? 4 : 0;
      con.report_line(FreeRecord().text(" Input from 2012 Atomic Mass Tables").view());
      masses_from_table(con, atomic_masses, level_count, retry);
    }
    con.flush_outputs();
    if (retry == 1) continue;

    bool same_reaction = true;
    while (same_reaction) {  // level choices
      if (level_count > 1) {
        choose_levels(con, level_count, selected_count);
        log_reaction_heading(con);
      } else if (level_count == 1) {
        // A table of one level is that level.
        new1.level_energy(1) = new1.level_table(1);
        selected_count = 1;
      }
      // When any selected level can have a forward cone, the cone-range report.
      report_cone_ranges(con, reaction_from_records(), selected_levels(selected_count));
      con.flush_outputs();
      for (;;) {  // energy dialogues
        enter_energies(con, cm_flag, selected_count);
        con.flush_outputs();
        if (!con.ask_yes(" Enter y[es] if you want to continue with the same reaction ")) {
          same_reaction = false;
          break;
        }
        if (con.ask_yes(" Enter y[es] if you want to try other excited levels ")) break;
      }
    }
    selected_count = 1;
    if (!con.ask_yes(" Enter y[es] if you want to continue with some other reaction ")) break;
  }
  con.flush_outputs();
}

}  // namespace

int run(Console& con) {
  // The files of the run, open until it ends.
  std::unique_ptr<std::ostream> results_file;
  std::unique_ptr<std::ostream> log_file;

  // Start-up.
  blank.rad_per_deg = std::atan(1.0) * 4 / 180;
  new1.mev_per_u = param::standard_mev_per_u;
  con.say(" default cst=931.494061 MeV/amu");
  show_disclaimer(con);

  results_file = con.disk().open_for_writing("tamsout.txt");
  if (!results_file) {
    con.say(" ERROR when opening tamsout.txt");
    con.close_files();
    return 1;
  }
  con.results = results_file.get();
  log_file = con.disk().open_for_writing("response.log");
  if (!log_file) {
    con.say(" ERROR when opening response.log");
    con.close_files();
    return 1;
  }
  con.log = log_file.get();
  for (std::string_view h :
       {" Units of output data:", " Energy (MeV)", " Angle (degree)", " Mass (MeV and/or amu)"}) {
    FreeRecord r;
    r.text(h);
    con.results_line(r.view());
  }
  con.flush_outputs();

  int status = 0;
  try {
    run_reactions(con);
  } catch (const EndOfInput&) {
    con.say(" End of keyboard input, run ended");
  } catch (const RunStopped& stop) {
    status = stop.status;
  }
  con.close_files();
  return status;
}

}  // namespace tamsor
