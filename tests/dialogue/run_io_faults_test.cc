// Whole runs under I/O faults on the folder in memory: every read, write and
// close of a few session decks failed in turn, each run either losing nothing
// or saying what it lost; a keyboard read error inside an answer; and a screen
// that fails together with the results file.

#include "dialogue/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::install_fixture_table;
using test_support::MemoryDisk;
using test_support::ScriptedConsole;
using test_support::source_file;
using Call = MemoryDisk::Call;

const std::string sessions = std::string(TAMSOR_FIXTURES) + "/../sessions/";
const std::string data = std::filesystem::path(TAMSOR_SHIPPED_TABLE).parent_path().string();

bool is_input(const std::string& name) {
  return name == "mass12.dat" || name == "elements.txt" || name == "disclaimer.txt";
}

struct Outcome {
  int status = 0;
  std::string screen;
  std::map<std::string, std::string> outputs;  // every file the run wrote
  std::string failed_file;                     // the file the failed call hit
  int calls[3] = {0, 0, 0};
};

// The deck of a session on the fixture table with the shipped disclaimer and
// element list (the session's own list where it has one), files read 64 bytes
// at a time so that reads end inside lines; with the n-th call of `fault` failed.
Outcome run_session(const std::string& session, std::optional<std::pair<Call, int>> fault) {
  MemoryDisk folder;
  install_fixture_table(folder);
  folder.files["disclaimer.txt"] = source_file(data + "/disclaimer.txt");
  const std::string own_list = sessions + session + "/elements.txt";
  folder.files["elements.txt"] =
      source_file(std::filesystem::exists(own_list) ? own_list : data + "/elements.txt");
  folder.read_piece = 64;
  if (fault) folder.fail_call(fault->first, fault->second);
  ScriptedConsole io(source_file(sessions + session + "/deck.txt"), &folder);
  Outcome o;
  o.status = run(io.con);
  o.screen = io.screen.str();
  for (const auto& [name, text] : folder.files)
    if (!is_input(name)) o.outputs[name] = text;
  o.failed_file = folder.failed_file;
  for (Call c : {Call::read, Call::write, Call::close})
    o.calls[static_cast<int>(c)] = folder.calls(c);
  return o;
}

// The screen without the failure messages.
std::string without_failures(const std::string& screen) {
  std::istringstream in(screen);
  std::string line, out;
  while (std::getline(in, line))
    if (line.find(" ERROR when ") == std::string::npos) out += line + "\n";
  return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A fault loses nothing, or it is said: a read fault with the name of the file;
// a write or close fault also with status 1, and what reached the file is a
// byte prefix of the clean run's. Where the dialogue went on as in the clean
// run, every other file is whole.
TEST(RunUnderFaults, EveryReadWriteAndCloseFailedInTurn) {
  const char* decks[] = {"branch_particle_entry_options",
                         "branch_particle_file_write_and_read_back",
                         "end_while_particle_file_is_written"};
  for (const std::string session : decks) {
    const Outcome clean = run_session(session, std::nullopt);
    ASSERT_EQ(clean.status, 0) << session;
    for (Call call : {Call::read, Call::write, Call::close}) {
      const char* kind = call == Call::read ? "read" : call == Call::write ? "write" : "close";
      for (int n = 1; n <= clean.calls[static_cast<int>(call)]; ++n) {
        SCOPED_TRACE(session + ": " + kind + " " + std::to_string(n) + " failed");
        const Outcome got = run_session(session, std::make_pair(call, n));
        ASSERT_FALSE(got.failed_file.empty());
        // Nothing lost: a write of no bytes, say.
        if (got.status == clean.status && got.screen == clean.screen &&
            got.outputs == clean.outputs)
          continue;
        const std::string& file = got.failed_file;
        const std::string shown = file.substr(0, file.find_last_not_of(' ') + 1);
        auto said = [&got, &shown](const char* verb) {
          return got.screen.find(std::string(" ERROR when ") + verb + " " + shown) !=
                 std::string::npos;
        };
        if (call == Call::read) {
          EXPECT_TRUE(said("reading")) << got.screen;
          continue;
        }
        EXPECT_TRUE(said("writing") || said("closing")) << got.screen;
        EXPECT_EQ(got.status, 1);
        const std::string& whole = clean.outputs.at(file);
        const std::string& kept = got.outputs.at(file);
        EXPECT_TRUE(starts_with(whole, kept)) << file << ": " << kept.size()
                                              << " bytes, not the start of the " << whole.size()
                                              << " of the clean run";
        if (without_failures(got.screen) != without_failures(clean.screen)) continue;
        for (const auto& [name, text] : clean.outputs) {
          if (name != file) {
            EXPECT_EQ(got.outputs.at(name), text) << name;
          }
        }
      }
    }
  }
}

// A keyboard whose read fails after `good` bytes of `answers`.
struct FailingKeyboard : std::streambuf {
  std::string answers;
  FailingKeyboard(const std::string& a, std::size_t good) : answers(a.substr(0, good)) {
    setg(answers.data(), answers.data(), answers.data() + answers.size());
  }
  int_type underflow() override { throw std::ios_base::failure("read error"); }
};

// 7Li(p,n)7Be at 2 MeV and one c.m. angle, 30 degrees: a read error inside that
// answer or before it ends the run with status 1; the "3" read before the error
// is no angle, and no block is written.
TEST(RunUnderFaults, KeyboardReadErrorEndsTheRunWithoutTheAnswerItCut) {
  const std::string deck = "1 1 3 7 0 1\nn\nn\nn\nn\n2\n\n-1\n30\nn\nn\nn\n";
  const std::size_t angle = deck.find("30\n");
  for (std::size_t good : {angle + 1, angle}) {
    SCOPED_TRACE(good);
    MemoryDisk folder;
    install_fixture_table(folder);
    FailingKeyboard keys(deck, good);
    std::istream keyboard(&keys);
    std::ostringstream screen;
    Console con(keyboard, screen, folder);
    EXPECT_EQ(run(con), 1);
    const std::string end = " INPUT of one ANGLE: \n  ERROR when reading the keyboard input, run ended\n";
    ASSERT_GE(screen.str().size(), end.size());
    EXPECT_EQ(screen.str().substr(screen.str().size() - end.size()), end);
    EXPECT_EQ(folder.text("tamsout.txt").find("CENTER-OF-MASS"), std::string::npos);
  }
}

// A screen on a device that fills up: it takes what it is given until its
// first flush, which fails and drops it all.
struct ScreenOnFullDisk : std::streambuf {
  std::string shown, held;
  bool full = false;
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (full) return 0;
    held.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override {
    full = true;
    held.clear();
    return -1;
  }
};

// The screen and the results file on one full disk: the message about the
// results file, lost with the screen's buffer, goes to the error stream after
// the screen's own; so does every later failure message. Status 1.
TEST(RunUnderFaults, FailedScreenSendsTheFailureMessagesToTheErrorStream) {
  MemoryDisk folder;
  install_fixture_table(folder);
  folder.fail_writing("tamsout.txt", 10);
  folder.fail_closing("response.log");
  ScreenOnFullDisk device;
  std::ostream screen(&device);
  std::istringstream keyboard("1 1 3 7 0 1\nn\nn\nn\nn\n");
  std::ostringstream errors;
  Console con(keyboard, screen, folder, &errors);
  EXPECT_EQ(run(con), 1);
  EXPECT_EQ(errors.str(),
            "  ERROR when writing the screen\n"
            "  ERROR when writing tamsout.txt\n"
            "  ERROR when closing response.log\n");
  EXPECT_EQ(device.shown, "");
}

}  // namespace
}  // namespace tamsor
