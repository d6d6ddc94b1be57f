#include "io/console.h"

#include <cstdlib>
#include <iostream>

#include "dialogue/text_record.h"

namespace tamsor {

namespace {
WorkingFolder working_folder;
}  // namespace

Console con = {&std::cin,   &std::cout, nullptr, nullptr, nullptr, false, false, nullptr,
               &working_folder};

bool read_line(std::istream& in, std::string& line) {
  line.clear();
  if (!std::getline(in, line)) {
    // A last line without a line end is still a line.
    return !line.empty();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void keyboard_line(std::string& line) {
  // Everything written so far reaches its file before the program waits, so a
  // run that is killed at a prompt loses nothing it has reported.
  flush_outputs();
  con.screen->flush();
  if (!read_line(*con.keyboard, line)) end_of_input();
}

char keyboard_char() {
  std::string line;
  keyboard_line(line);
  return line.empty() ? ' ' : line[0];
}

[[noreturn]] void end_of_input() {
  if (con.input_ended) {
    con.input_ended();
    std::abort();  // the hook must not return
  }
  say(" End of keyboard input, run ended");
  end_run(0);
}

[[noreturn]] void end_run(int status) {
  for (std::ostream* f : {con.particle_file, con.log, con.results})
    if (f) con.disk->close(*f);
  con.screen->flush();
  std::exit(status);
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

void screen_line(std::string_view s) { write_line(*con.screen, s); }

void say(std::string_view text) {
  FreeRecord r;
  r.text(text);
  screen_line(r.view());
}

void log_line(std::string_view s) {
  if (con.log) write_line(*con.log, s);
}

void results_line(std::string_view s) {
  if (con.results) write_line(*con.results, s);
}

void results_lines(std::string_view lines) {
  if (con.results) write_text(*con.results, lines);
}

void report_line(std::string_view s) {
  screen_line(s);
  log_line(s);
}

namespace {
void flush_one(std::ostream* out, bool& failed, std::string_view name) {
  if (!out) return;
  out->flush();
  if (!*out && !failed) {
    failed = true;
    FreeRecord r;
    r.text(" ERROR when writing ").text(name);
    screen_line(r.view());
  }
}
}  // namespace

void flush_outputs() {
  flush_one(con.results, con.results_failed, "tamsout.txt");
  flush_one(con.log, con.log_failed, "response.log");
}

}  // namespace tamsor
