// The seam between the program and the outside world: keyboard, screen, the
// results file, the response log and the working folder with every other file.
// Tests replace the streams and the folder; the run driver points them at the
// real console and files.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "io/disk.h"

namespace tamsor {

struct Console {
  std::istream* keyboard;  ///< answers, line by line
  std::ostream* screen;    ///< prompts, reports and messages
  std::ostream* results;   ///< "tamsout.txt"
  std::ostream* log;       ///< "response.log"
  /// A particle file being written (opened through `disk`); closed with what it
  /// holds if the run ends early.
  std::ostream* particle_file;
  bool results_failed;  ///< a write failure of the results file has been reported
  bool log_failed;      ///< a write failure of the response log has been reported
  /// When set, called at the end of the keyboard input instead of ending the run
  /// (tests use it to report an answer deck that runs short).
  void (*input_ended)();
  /// The working folder: every file is opened, and the written ones closed, here.
  Disk* disk;
};

/// The console of the run. Starts on std::cin / std::cout and the working
/// folder of the process, with no files open.
extern Console con;

/// Reads one line of `in` into `line`, without its line end and one trailing
/// carriage return. Returns false at the end of the input (nothing read).
bool read_line(std::istream& in, std::string& line);

/// Reads the next keyboard line, flushing the files and the screen first so the
/// prompt shows and nothing written is lost while the program waits.
/// At the end of the keyboard input the run ends (see end_of_input); never returns false.
void keyboard_line(std::string& line);

/// Reads a one-character answer: the first character of the next keyboard line,
/// a blank for an empty line.
char keyboard_char();

/// True for a yes answer: "y" or "Y".
inline bool is_yes(char c) { return c == 'y' || c == 'Y'; }

/// Ends the run because the keyboard input has ended: tells the screen, then
/// ends the run with status 0 (see end_run).
[[noreturn]] void end_of_input();

/// The one way the run ends: closes a particle file being written, then the
/// response log and the results file, flushes the screen and exits with `status`.
[[noreturn]] void end_run(int status);

/// Writes `s` and a line end to `out`: every line the program writes goes here.
void write_line(std::ostream& out, std::string_view s);

/// Writes one line to the screen, the response log or the results file.
void screen_line(std::string_view s);
void log_line(std::string_view s);
void results_line(std::string_view s);

/// Writes `lines`, lines that already end in their line ends, to the results
/// file in one piece: the rows of a result table, gathered in a block.
void results_lines(std::string_view lines);

/// Writes one line to the screen, then the same line to the response log.
void report_line(std::string_view s);

/// Writes a free-form record of one text to the screen (a prompt or a message).
void say(std::string_view text);

/// Flushes the results file and the response log; reports the first write
/// failure of each on the screen, once.
void flush_outputs();

}  // namespace tamsor
