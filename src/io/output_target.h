// Output files of the companion commands that cannot destroy anything. A file
// that is replaced (a regular file, or a name not there yet) is written under a
// temporary name made by mkstemp in its own folder and renamed over the name
// only when every byte went out, reached the disk and the file closed; a run
// that fails leaves the older file as it was and no temporary behind. A target
// that is no regular file (a character device such as /dev/null, a pipe, a
// descriptor named /dev/stdout or /dev/fd/N) is written in place, as a Unix
// tool does. A file that the same run reads (a mass table, a particle file, the
// results file being exported), known by its device and inode, is never a
// target. Every failure is a value naming the file and the system's reason.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tamsor {

/// Why an output cannot be opened, written or committed.
struct OutputError {
  enum class Kind {
    none,
    is_an_input,  // the target is a file the run reads: a usage error
    failed,       // the system refused: the message holds its reason
  };
  Kind kind = Kind::none;
  std::string message;  // "cannot write 'x.csv': No space left on device"
  explicit operator bool() const { return kind != Kind::none; }
};

/// A file the run reads, named in the refusal to write over it.
struct RunInput {
  std::string what;  // "the mass table"
  std::string path;
};

/// Which targets a caller takes: any, or only those that can be replaced
/// whole (a picture made by another program, checked before it is renamed).
enum class TargetKinds { any, replaced_whole };

class OutputTarget {
 public:
  OutputTarget();
  OutputTarget(OutputTarget&&) noexcept;
  OutputTarget& operator=(OutputTarget&&) noexcept;
  /// Abandons the target when it was neither committed nor abandoned.
  ~OutputTarget();

  bool is_open() const;
  /// What is written to the target; nothing reaches the name before commit.
  std::ostream& stream();
  /// The name as given.
  const std::string& path() const;
  /// Where the bytes go until the commit: the temporary file, or the target
  /// itself when it is written in place.
  const std::string& writing_path() const;
  /// True when the target is replaced by a rename at the commit.
  bool replaced_whole() const;

  /// Hands what the stream holds to the system (for a program that reads the
  /// temporary before the commit). False with the reason when a write failed.
  bool flush(OutputError& error);
  /// Writes out the rest, syncs, closes and renames over the name.
  bool commit(OutputError& error);
  /// Closes and removes the temporary; the name keeps what it had.
  void abandon();

  struct State;

 private:
  friend OutputTarget open_output(const std::string&, const std::vector<RunInput>&, OutputError&,
                                  TargetKinds);
  friend bool commit_outputs(const std::vector<OutputTarget*>&, OutputError&);
  std::unique_ptr<State> state_;
};

/// Opens `path` for one run that reads `inputs`. On failure the target is not
/// open and `error` says why; nothing on the disk has changed.
OutputTarget open_output(const std::string& path, const std::vector<RunInput>& inputs,
                         OutputError& error, TargetKinds kinds = TargetKinds::any);

/// Commits every open target of `targets`, all or none: each is written out,
/// synced and closed first, then renamed over its name; when one of these
/// steps fails, the names already replaced get their older files back, every
/// temporary is removed, and the result is false with the reason.
bool commit_outputs(const std::vector<OutputTarget*>& targets, OutputError& error);

}  // namespace tamsor
