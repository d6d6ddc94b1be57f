// The seam between the program and the outside world: keyboard, screen, the
// results file, the response log and the working folder with every other file.
// The run is handed one console and passes it to every routine that reads or
// writes; main makes it on the terminal and the folder of the process, tests on
// strings and a folder in memory.
#pragma once

#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "io/disk.h"

namespace tamsor {

/// The keyboard input has ended: thrown by the console where an answer was to
/// be read, caught by the run, which ends there with status 0.
struct EndOfInput : std::exception {
  const char* what() const noexcept override { return "the keyboard input ended"; }
};

/// The run cannot go on: what it had to say is on the screen; the run closes
/// its files and ends with `status`.
struct RunStopped {
  int status;
};

class Console {
 public:
  /// A console reading `keyboard`, writing `screen`, and opening every file in
  /// `disk`; the results file and the log are not there until they are set.
  Console(std::istream& keyboard, std::ostream& screen, Disk& disk)
      : keyboard_(keyboard), screen_(screen), disk_(disk) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// "tamsout.txt" and "response.log" while they are open; lines for a file
  /// that is not there are dropped.
  std::ostream* results = nullptr;
  std::ostream* log = nullptr;

  /// The working folder: every file is opened, and the written ones closed, here.
  Disk& disk() { return disk_; }

  /// Reads the next keyboard line, without its line end and one trailing
  /// carriage return, flushing the files and the screen first so the prompt
  /// shows and nothing written is lost while the program waits. At the end of
  /// the keyboard input throws EndOfInput.
  std::string keyboard_line();

  /// A one-character answer: the first character of the next keyboard line, a
  /// blank for an empty line.
  char keyboard_char();

  /// A yes/no question: the prompt, then true for an answer beginning "y" or "Y".
  bool ask_yes(std::string_view prompt);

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

  /// Takes over a particle file being written, opened through the disk, until
  /// close_particle_file: a run that ends meanwhile closes it with what it holds.
  std::ostream& hold_particle_file(std::unique_ptr<std::ostream> file);

  /// Closes the particle file held. Returns false when a write to it or the
  /// close failed.
  bool close_particle_file();

  /// The end of a run: closes a particle file being written, then the response
  /// log and the results file (which are then no longer there), and flushes the
  /// screen.
  void close_files();

 private:
  std::istream& keyboard_;
  std::ostream& screen_;
  Disk& disk_;
  std::unique_ptr<std::ostream> particle_file_;
  bool results_failed_ = false;  ///< a write failure of the results file has been reported
  bool log_failed_ = false;      ///< a write failure of the response log has been reported
};

/// True for a yes answer: "y" or "Y".
inline bool is_yes(char c) { return c == 'y' || c == 'Y'; }

/// Reads one line of `in` into `line`, without its line end and one trailing
/// carriage return. Returns false at the end of the input (nothing read).
bool read_line(std::istream& in, std::string& line);

/// Writes `s` and a line end to `out`: every line the program writes goes here.
void write_line(std::ostream& out, std::string_view s);

}  // namespace tamsor
