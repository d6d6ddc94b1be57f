// Shared set-up of the fuzz targets: a quiet console, a private working folder,
// and a check that aborts (so libFuzzer keeps the input) with a message.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/console.h"

namespace fuzz {

// A stream without a buffer: every write is dropped.
inline std::ostream& null_stream() {
  static std::ostream s(nullptr);
  return s;
}

// Points the screen, the results file and the log at nothing, and the
// keyboard at `keys`.
inline void quiet_console(std::istringstream& keys) {
  null_stream().clear();
  tamsor::con.keyboard = &keys;
  tamsor::con.screen = &null_stream();
  tamsor::con.results = nullptr;
  tamsor::con.log = &null_stream();
  tamsor::con.particle_file = nullptr;
}

// Moves the process into a fresh folder of its own, so that files the target
// writes or reads ("mass12.dat", particle files, "elements.txt") never touch
// the tree. Called from LLVMFuzzerInitialize, before libFuzzer reads its
// arguments: the corpus folders, input files and artifact paths given relative
// to the folder the run started in are made absolute first, and the crash
// files go to that folder unless -artifact_prefix says otherwise.
inline void private_folder(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  char start[4096];
  if (!getcwd(start, sizeof start)) std::abort();
  auto absolute = [&](const std::string& p) {
    return p.empty() || p[0] == '/' ? p : std::string(start) + "/" + p;
  };
  bool artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    if (i > 0 && a[0] != '-') {
      a = absolute(a);
    } else {
      for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                               "-merge_control_file=", "-features_dir=", "-stop_file="}) {
        std::string f = flag;
        if (a.compare(0, f.size(), f) == 0) {
          a = f + absolute(a.substr(f.size()));
          if (f == "-artifact_prefix=") artifact_prefix = true;
        }
      }
    }
    args.push_back(a);
  }
  if (!artifact_prefix) args.push_back(std::string("-artifact_prefix=") + start + "/");
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();

  static char tmpl[] = "/tmp/tamsor-fuzz-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir || chdir(dir) != 0) {
    std::perror("tamsor fuzz: private folder");
    std::abort();
  }
  // Removed at a normal end; after a crash it stays for a look.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(tmpl, ignored);
  });
}

inline void write_file(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "tamsor fuzz check failed: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::fuzz::fail(#cond); \
  } while (0)

}  // namespace fuzz
