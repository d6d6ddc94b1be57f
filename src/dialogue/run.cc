#include "dialogue/run.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "dialogue/energy_input.h"
#include "dialogue/energy_series.h"
#include "dialogue/particle_entry.h"
#include "dialogue/response_log.h"
#include "dialogue/session.h"
#include "text/text_record.h"
#include "engine/reaction.h"
#include "io/console.h"
#include "dialogue/excited_levels.h"
#include "dialogue/mass_input.h"
#include "dialogue/particle_file_input.h"
#include "report/results_layout.h"

namespace tamsor {

namespace {

// The first lines of the disclaimer, each shown as exactly 80 characters. The
// file may be missing; a read error in it is said.
void show_disclaimer(Console& con) {
  std::unique_ptr<std::istream> in = con.disk().open_for_reading("disclaimer.txt");
  if (!in) return;
  std::string line;
  for (int k = 0; k < 10; ++k) {
    const LineRead got = read_line(*in, line);
    if (got == LineRead::read_error) con.error(" ERROR when reading disclaimer.txt");
    if (got != LineRead::line) break;
    char buf[80];
    con.screen_line(column_field(line, 1, 80, buf));
  }
}

// One reaction after another until the user wants no more.
void run_reactions(Console& con, Reaction& reaction, Session& session) {
  for (;;) {  // reactions
    enter_particles(con, reaction, session);
    reaction.levels.clear();
    session.levels = {0.0};
    bool from_file = names_individual_file(session);
    if (!from_file) from_file = con.ask_yes(" Enter y[es] if you want to use your own mass file ");
    bool masses_found;
    if (from_file) {
      con.report_line(FreeRecord().text(" Input from previously prepared mass table").view());
      masses_found = masses_from_particle_file(con, reaction, session.particle_file);
    } else {
      const bool atomic = con.ask_yes(" Enter y[es] if you want to use ATOMIC masses ");
      con.report_line(FreeRecord().text(" Input from 2012 Atomic Mass Tables").view());
      masses_found = masses_from_table(con, reaction, session, atomic);
    }
    con.flush_outputs();
    if (!masses_found) continue;

    bool same_reaction = true;
    while (same_reaction) {  // level choices
      if (reaction.levels.size() > 1) {
        choose_levels(con, reaction, session);
        log_reaction_heading(con, reaction);
      } else if (reaction.levels.size() == 1) {
        // A table of one level is that level.
        session.levels = reaction.levels;
      }
      // When any selected level can have a forward cone, the cone-range report.
      report_cone_ranges(con, reaction, session.levels, session.replay);
      con.flush_outputs();
      for (;;) {  // energy dialogues
        enter_energies(con, reaction, session);
        con.flush_outputs();
        if (!con.ask_yes(" Enter y[es] if you want to continue with the same reaction ")) {
          same_reaction = false;
          break;
        }
        if (con.ask_yes(" Enter y[es] if you want to try other excited levels ")) break;
      }
    }
    if (!con.ask_yes(" Enter y[es] if you want to continue with some other reaction ")) break;
  }
  con.flush_outputs();
}

}  // namespace

int run(Console& con) {
  // The reaction and the answers of the dialogue, for the whole run.
  Reaction reaction;
  Session session;
  con.say(" default cst=931.494061 MeV/amu");
  show_disclaimer(con);

  // The files of the run, open until it ends.
  std::unique_ptr<std::ostream> results_file = con.disk().open_for_whole_flushes("tamsout.txt");
  if (!results_file) {
    con.error(" ERROR when opening tamsout.txt");
    con.close_files();
    return 1;
  }
  con.results = results_file.get();
  std::unique_ptr<std::ostream> log_file = con.disk().open_for_whole_flushes("response.log");
  if (!log_file) {
    con.error(" ERROR when opening response.log");
    con.close_files();
    return 1;
  }
  con.log = log_file.get();
  // The four header records of the results file, as its layout defines them.
  for (std::string_view h : results_layout::file_header) con.results_line(h);
  con.flush_outputs();

  int status = 0;
  try {
    run_reactions(con, reaction, session);
  } catch (const EndOfInput&) {
    con.say(" End of keyboard input, run ended");
  } catch (const RunStopped& stop) {
    status = stop.status;
  }
  // Every output that did not go out has been reported; the status says so too.
  if (!con.close_files()) status = 1;
  return status;
}

}  // namespace tamsor
