#include "io/console.h"

#include <istream>
#include <ostream>

#include "text/text_record.h"

namespace tamsor {

bool read_line(std::istream& in, std::string& line) {
  line.clear();
  if (!std::getline(in, line)) {
    // A last line without a line end is still a line.
    return !line.empty();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string Console::keyboard_line() {
  // Everything written so far reaches its file before the program waits, so a
  // run that is killed at a prompt loses nothing it has reported.
  flush_outputs();
  screen_.flush();
  std::string line;
  if (!read_line(keyboard_, line)) throw EndOfInput();
  return line;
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

void Console::screen_line(std::string_view s) { write_line(screen_, s); }

void Console::say(std::string_view text) {
  FreeRecord r;
  r.text(text);
  screen_line(r.view());
}

void Console::log_line(std::string_view s) {
  if (log) write_line(*log, s);
}

void Console::results_line(std::string_view s) {
  if (results) write_line(*results, s);
}

void Console::results_lines(std::string_view lines) {
  if (results) write_text(*results, lines);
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
      FreeRecord r;
      r.text(" ERROR when writing ").text(name);
      screen_line(r.view());
    }
  };
  flush_one(results, results_failed_, "tamsout.txt");
  flush_one(log, log_failed_, "response.log");
}

std::ostream& Console::hold_particle_file(std::unique_ptr<std::ostream> file) {
  particle_file_ = std::move(file);
  return *particle_file_;
}

bool Console::close_particle_file() {
  if (!particle_file_) return true;
  const bool closed = disk_.close(*particle_file_);
  particle_file_.reset();
  return closed;
}

void Console::close_files() {
  close_particle_file();
  for (std::ostream** f : {&log, &results}) {
    if (*f) disk_.close(**f);
    *f = nullptr;
  }
  screen_.flush();
}

}  // namespace tamsor
