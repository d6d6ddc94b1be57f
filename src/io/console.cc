#include "io/console.h"

#include <istream>
#include <ostream>

#include "text/text_record.h"

namespace tamsor {

LineRead read_line(std::istream& in, std::string& line) {
  line.clear();
  std::getline(in, line);
  // The stream is bad after a read error, also when the error cut a line that
  // getline has begun: that part is no line.
  if (in.bad()) {
    line.clear();
    return LineRead::read_error;
  }
  // Failing without a read error, getline took nothing: the end. A last line
  // without a line end is still a line.
  if (in.fail()) return LineRead::end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return LineRead::line;
}

bool read_text(std::istream& in, std::string& bytes) {
  bytes.clear();
  // The bytes as the stream's buffer holds them, a buffer-full at a time: peek
  // refills it (a read error there leaves the stream bad, as it does getline),
  // readsome takes what it holds without another read. The buffer is asked
  // for more exactly where read_line would ask, and the bytes are those of
  // the lines with their line ends.
  // A file buffer knows how much of its file is left: room for all of it
  // (the whole mass table, on every look-up) without growing as it comes.
  if (const std::streamsize left = in.rdbuf()->in_avail(); left > 0)
    bytes.reserve(static_cast<std::size_t>(left));
  char piece[8192];
  while (!std::istream::traits_type::eq_int_type(in.peek(), std::istream::traits_type::eof())) {
    const std::streamsize n = in.readsome(piece, sizeof piece);
    if (n > 0) {
      bytes.append(piece, static_cast<std::size_t>(n));
      continue;
    }
    // A buffer that keeps no bytes in hand gives them one at a time.
    char c;
    if (!in.get(c)) break;
    bytes += c;
  }
  if (!in.bad()) return true;
  // A read error drops the line it cut.
  const std::size_t end = bytes.rfind('\n');
  bytes.resize(end == std::string::npos ? 0 : end + 1);
  return false;
}

std::string Console::keyboard_line() {
  // Everything written so far reaches its file before the program waits, so a
  // run that is killed at a prompt loses nothing it has reported.
  flush_outputs();
  flush_screen();
  std::string line;
  switch (read_line(keyboard_, line)) {
    case LineRead::line:
      return line;
    case LineRead::end:
      throw EndOfInput();
    case LineRead::read_error:
      break;
  }
  error(" ERROR when reading the keyboard input, run ended");
  throw RunStopped{1};
}

char Console::keyboard_char() {
  const std::string line = keyboard_line();
  return line.empty() ? ' ' : line[0];
}

bool Console::ask_yes(std::string_view prompt) {
  say(prompt);
  return is_yes(keyboard_char());
}

namespace {
// Straight into the stream's buffer, as write() would do it without its checks
// on every call; a stream that has failed takes nothing more, and a short write
// marks it. Returns false when `s` did not all go in.
bool write_text(std::ostream& out, std::string_view s) {
  if (!out.good()) return false;
  const auto n = static_cast<std::streamsize>(s.size());
  if (out.rdbuf()->sputn(s.data(), n) == n) return true;
  out.setstate(std::ios::badbit);
  return false;
}
}  // namespace

void write_line(std::ostream& out, std::string_view s) {
  if (write_text(out, s) && out.rdbuf()->sputc('\n') == std::streambuf::traits_type::eof())
    out.setstate(std::ios::badbit);
}

void Console::screen_line(std::string_view s) {
  write_line(screen_, s);
  check_screen();
}

void Console::say(std::string_view text) {
  FreeRecord r;
  r.text(text);
  screen_line(r.view());
}

void Console::error(std::string_view text) {
  FreeRecord r;
  r.text(text);
  if (screen_failed_) {
    if (errors_) write_line(*errors_, r.view());
    return;
  }
  // Until a flush shows it the message may yet be lost with the screen.
  unshown_.emplace_back(r.view());
  screen_line(r.view());
}

void Console::check_screen() {
  if (screen_failed_ || screen_.good()) return;
  screen_failed_ = true;
  output_lost_ = true;
  if (!errors_) return;
  write_line(*errors_, FreeRecord().text(" ERROR when writing the screen").view());
  for (const std::string& m : unshown_) write_line(*errors_, m);
  unshown_.clear();
  errors_->flush();
}

void Console::flush_screen() {
  screen_.flush();
  check_screen();
  if (!screen_failed_) unshown_.clear();
}

void Console::log_line(std::string_view s) {
  if (log) write_line(*log, s);
}

void Console::results_line(std::string_view s) {
  if (!results) return;
  write_line(*results, s);
  unflushed_results_ += s.size() + 1;
}

void Console::results_lines(std::string_view lines) {
  if (!results) return;
  write_text(*results, lines);
  unflushed_results_ += lines.size();
}

void Console::report_line(std::string_view s) {
  screen_line(s);
  log_line(s);
}

void Console::flush_outputs() {
  auto flush_one = [this](std::ostream* out, bool& failed, std::string_view name) {
    if (!out) return;
    out->flush();
    if (!*out && !failed) {
      failed = true;
      output_lost_ = true;
      error(std::string(" ERROR when writing ").append(name));
    }
  };
  flush_one(results, results_failed_, "tamsout.txt");
  flush_one(log, log_failed_, "response.log");
  unflushed_results_ = 0;
}

void Console::end_result_block() {
  if (unflushed_results_ >= block_batch_bytes) flush_outputs();
}

std::ostream& Console::hold_particle_file(std::unique_ptr<std::ostream> file,
                                          std::string_view name) {
  particle_file_ = std::move(file);
  particle_name_ = name;
  return *particle_file_;
}

bool Console::close_particle_file() {
  if (!particle_file_) return true;
  const bool closed = disk_.close(*particle_file_);
  particle_file_.reset();
  if (closed) return true;
  // A write or the close that failed (a full disk) leaves a file that does not
  // hold the reaction.
  output_lost_ = true;
  error(" ERROR when writing " + particle_name_);
  return false;
}

void Console::close_file(std::ostream*& file, bool& failed, std::string_view name) {
  if (!file) return;
  if (!disk_.close(*file) && !failed) {
    failed = true;
    output_lost_ = true;
    error(std::string(" ERROR when closing ").append(name));
  }
  file = nullptr;
}

bool Console::close_files() {
  close_particle_file();
  // Write failures are told apart from a failing close.
  flush_outputs();
  close_file(log, log_failed_, "response.log");
  close_file(results, results_failed_, "tamsout.txt");
  flush_screen();
  return !output_lost_;
}

}  // namespace tamsor
