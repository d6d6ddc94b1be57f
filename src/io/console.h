// The seam between the program and the outside world: keyboard, screen, the
// results file, the response log and the working folder with every other file.
// The run is handed one console and passes it to every routine that reads or
// writes; main makes it on the terminal and the folder of the process, tests on
// strings and a folder in memory.
#pragma once

#include <cstddef>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/disk.h"

namespace tamsor {

/// The keyboard input has ended: thrown by the console where an answer was to
/// be read, caught by the run, which ends there (with status 0 when every
/// output went out).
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
  /// Once writing the screen has failed, the failure messages go to `errors`
  /// (the standard error of the process; dropped when there is none).
  Console(std::istream& keyboard, std::ostream& screen, Disk& disk,
          std::ostream* errors = nullptr)
      : keyboard_(keyboard), screen_(screen), disk_(disk), errors_(errors) {}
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
  /// the keyboard input throws EndOfInput; when the keyboard cannot be read,
  /// says " ERROR when reading the keyboard input, run ended" and throws
  /// RunStopped{1} (a line the read error cut is not taken).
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

  /// A failure message as a free-form record: to the screen, and to the error
  /// stream once writing the screen has failed (with the messages the failed
  /// write took with it).
  void error(std::string_view text);

  /// Flushes the results file and the response log; reports the first write
  /// failure of each (" ERROR when writing tamsout.txt"), once.
  void flush_outputs();

  /// The end of a result block in the results file: flushes the files once the
  /// blocks since the last flush hold block_batch_bytes; they go out in any
  /// case before the next keyboard read.
  void end_result_block();

  /// Bytes of result blocks that may wait for one write to the results file.
  static constexpr std::size_t block_batch_bytes = std::size_t{1} << 18;

  /// Takes over a particle file being written, opened through the disk, until
  /// close_particle_file: a run that ends meanwhile closes it with what it
  /// holds. `name` is the particle-file name as its messages show it.
  std::ostream& hold_particle_file(std::unique_ptr<std::ostream> file, std::string_view name);

  /// Notes an output that could not be created (a particle file the folder
  /// refuses): the run then ends with status 1.
  void note_output_lost() { output_lost_ = true; }

  /// Closes the particle file held. When a write to it or the close failed,
  /// says " ERROR when writing " and its name, and returns false.
  bool close_particle_file();

  /// The end of a run: closes a particle file being written, then the response
  /// log and the results file (which are then no longer there; a close that
  /// fails is reported, " ERROR when closing tamsout.txt"), and flushes the
  /// screen. Returns true when every output of the run went out: no file
  /// failed to be written or closed and neither did the screen.
  bool close_files();

 private:
  // Flushes the screen; a successful flush shows every message written before it.
  void flush_screen();
  // Notes a failed screen the first time: " ERROR when writing the screen" and
  // the messages not yet shown go to the error stream.
  void check_screen();
  // Closes one of the two files of the run and forgets it.
  void close_file(std::ostream*& file, bool& failed, std::string_view name);

  std::istream& keyboard_;
  std::ostream& screen_;
  Disk& disk_;
  std::ostream* errors_;
  std::unique_ptr<std::ostream> particle_file_;
  std::string particle_name_;
  bool results_failed_ = false;  ///< a failure of the results file has been reported
  bool log_failed_ = false;      ///< a failure of the response log has been reported
  bool screen_failed_ = false;   ///< writing the screen has failed
  bool output_lost_ = false;     ///< some output did not go out
  std::size_t unflushed_results_ = 0;   ///< bytes to the results file since its last flush
  std::vector<std::string> unshown_;    ///< failure messages since the last screen flush
};

/// True for a yes answer: "y" or "Y".
inline bool is_yes(char c) { return c == 'y' || c == 'Y'; }

/// What read_line found.
enum class LineRead {
  line,        ///< a line (the last one may lack its line end)
  end,         ///< the end of the input: nothing was left
  read_error,  ///< the input could not be read; the part of a line read before is dropped
};

/// Reads one line of `in` into `line`, without its line end and one trailing
/// carriage return. A read error is never a line: it gives read_error and an
/// empty `line`.
LineRead read_line(std::istream& in, std::string& line);

/// Reads the rest of `in` into `bytes`, as read_line would read its lines: on
/// a read error `bytes` ends with the last whole line before it (the line the
/// error cut is dropped) and the result is false.
bool read_text(std::istream& in, std::string& bytes);

/// Writes `s` and a line end to `out`: every line the program writes goes here.
void write_line(std::ostream& out, std::string_view s);

}  // namespace tamsor
