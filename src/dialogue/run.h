// A run of the program: the start-up, the output files, then one reaction after
// another, each with its level choices and energy dialogues.
#pragma once

namespace tamsor {

class Console;

/// Runs the whole dialogue on `con`: opens "tamsout.txt" and "response.log" in
/// its folder and asks one reaction after another until the user wants no more
/// or the keyboard input ends (" End of keyboard input, run ended"); then closes
/// a particle file being written, the log and the results file, in that order.
/// Returns the exit status: 0 when every output went out, 1 when the results
/// file or the log cannot be opened, any output (those files, a particle file
/// that was opened, the screen) could not be written or closed, the keyboard
/// could not be read, or the run was stopped (" Z-error").
int run(Console& con);

}  // namespace tamsor
