// Output files of the companion commands on the real file system: what a name
// holds before and after the commit, what a failed run leaves, the targets
// written in place, and the files a run reads refused as targets.

#include "io/output_target.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// The names of the folder, dot files (temporaries) included.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> v;
  // The directory iterator gives entries in no fixed order, so they are sorted to compare equal
  // with the alphabetical lists in the tests.
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The name is read twice, after the flush and after the commit: bytes already flushed must still
// be invisible under out.csv until the commit puts the new file in its place.
TEST(OutputTarget, ReplacesTheNameOnlyAtTheCommit) {
  ScratchFolder folder;
  folder.write("out.csv", "older\n");
  // The mask belongs to the whole process, so it is put back after the commit. It stays in force
  // from the opening to the commit, whichever of these steps settles the mode.
  const mode_t old_mask = umask(027);
  OutputError error;
  OutputTarget t = open_output("out.csv", {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  EXPECT_TRUE(t.replaced_whole());
  // The temporary lies in the folder of the target, since a rename can only replace a name within
  // one file system. Its leading dot keeps it out of plain listings.
  EXPECT_EQ(fs::path(t.writing_path()).parent_path(), fs::path("."));
  EXPECT_EQ(fs::path(t.writing_path()).filename().string().front(), '.');
  t.stream() << "new\n";
  ASSERT_TRUE(t.flush(error));
  EXPECT_EQ(folder.read("out.csv"), "older\n");
  ASSERT_TRUE(t.commit(error)) << error.message;
  umask(old_mask);
  EXPECT_EQ(folder.read("out.csv"), "new\n");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"out.csv"});
  struct stat st;
  ASSERT_EQ(stat("out.csv", &st), 0);
  // A new file asks for 0666, and 0666 without the bits of 027 leaves 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode a new file gets under the umask";
}

// Two ways to end without a commit: an explicit abandon over an existing file, and plain
// destruction for a name that did not exist. The first must keep the older bytes, the second must
// not create new.csv.
TEST(OutputTarget, AnAbandonedTargetLeavesTheOlderFileAndNoTemporary) {
  ScratchFolder folder;
  folder.write("out.csv", "older\n");
  OutputError error;
  {
    OutputTarget t = open_output("out.csv", {}, error);
    t.stream() << "half a ro";
    t.abandon();
  }
  {
    OutputTarget t = open_output("new.csv", {}, error);
    t.stream() << "dropped by the destructor";
  }
  EXPECT_EQ(folder.read("out.csv"), "older\n");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"out.csv"});
}

TEST(OutputTarget, NamesOfEveryLengthAndLinks) {
  ScratchFolder folder;
  OutputError error;
  // 255 bytes, the longest name a folder takes: no room for any suffix.
  const std::string longest = std::string(251, 'a') + ".csv";
  OutputTarget t = open_output(longest, {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  t.stream() << "x";
  ASSERT_TRUE(t.commit(error)) << error.message;
  EXPECT_EQ(folder.read(longest), "x");

  // Through a symbolic link the file it leads to is replaced; the link stays.
  fs::create_directory(folder.dir / "data");
  folder.write("data/real.csv", "older");
  fs::create_symlink("data/real.csv", folder.dir / "link.csv");
  // The target committed above is replaced by assignment, so an OutputTarget can be used again for
  // another name.
  t = open_output("link.csv", {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  t.stream() << "new";
  ASSERT_TRUE(t.commit(error)) << error.message;
  // A rename onto link.csv itself would have turned the link into a regular file and left
  // data/real.csv with its older text.
  EXPECT_TRUE(fs::is_symlink(folder.dir / "link.csv"));
  EXPECT_EQ(folder.read("data/real.csv"), "new");
  EXPECT_EQ(names_in(folder.dir / "data"), std::vector<std::string>{"real.csv"});
}

TEST(OutputTarget, RefusesAFileTheRunReadsByItsInode) {
  ScratchFolder folder;
  folder.write("t.dat", "the table");
  fs::create_directory(folder.dir / "sub");
  fs::create_hard_link(folder.dir / "t.dat", folder.dir / "hard.dat");
  fs::create_symlink("t.dat", folder.dir / "soft.dat");
  // p.par does not exist in the folder: an input that cannot be found must not stop the comparison
  // with the inputs after it, and the message must name the mass table.
  const std::vector<RunInput> inputs{{"the particle file", "p.par"}, {"the mass table", "t.dat"}};
  // Four ways to reach one inode: the same name, a detour through sub, a hard link and a symbolic
  // link. Comparing the names as text would catch only the first.
  for (const char* name : {"t.dat", "./sub/../t.dat", "hard.dat", "soft.dat"}) {
    SCOPED_TRACE(name);
    OutputError error;
    OutputTarget t = open_output(name, inputs, error);
    EXPECT_FALSE(t.is_open());
    EXPECT_EQ(error.kind, OutputError::Kind::is_an_input);
    EXPECT_EQ(error.message, "refusing to overwrite the mass table 't.dat' with '" +
                                 std::string(name) + "': it is read by this run");
  }
  EXPECT_EQ(folder.read("t.dat"), "the table");
  EXPECT_EQ(names_in(folder.dir),
            (std::vector<std::string>{"hard.dat", "soft.dat", "sub", "t.dat"}));
}

TEST(OutputTarget, NamesThatCannotBeWrittenSayWhy) {
  ScratchFolder folder;
  fs::create_directory(folder.dir / "dir");
  mkfifo("fifo.png", 0600);
  // Each case has its own reason: 256 letters are one byte over the limit of 255 for a name, and
  // /dev/fd/977 counts on that descriptor not being open. The pipe is refused only because
  // replaced_whole is asked for; nobody reads it, so a blocking open for writing would hang here.
  struct Case {
    std::string name;
    TargetKinds kinds;
    std::string message;
  } cases[] = {
      {"dir", TargetKinds::any, "cannot write 'dir': Is a directory"},
      {"no/such/folder.csv", TargetKinds::any,
       "cannot write 'no/such/folder.csv': No such file or directory"},
      {"dir/" + std::string(256, 'b'), TargetKinds::any,
       "cannot write 'dir/" + std::string(256, 'b') + "': File name too long"},
      {"", TargetKinds::any, "the output file name is empty"},
      {"/dev/fd/977", TargetKinds::any, "cannot write '/dev/fd/977': Bad file descriptor"},
      {"fifo.png", TargetKinds::replaced_whole,
       "cannot write 'fifo.png': not a regular file (it is made whole under another name and "
       "renamed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputError error;
    OutputTarget t = open_output(c.name, {}, error, c.kinds);
    EXPECT_FALSE(t.is_open());
    EXPECT_EQ(error.kind, OutputError::Kind::failed);
    EXPECT_EQ(error.message, c.message);
  }
  // A refused target leaves nothing behind, neither at the top nor in dir, where the overlong name
  // would have gone.
  EXPECT_EQ(names_in(folder.dir), (std::vector<std::string>{"dir", "fifo.png"}));
  EXPECT_TRUE(fs::is_empty(folder.dir / "dir"));
}

TEST(OutputTarget, WritesAPipeAndADescriptorInPlace) {
  ScratchFolder folder;
  // A named pipe with its reader: the reader gets the bytes, the pipe stays.
  ASSERT_EQ(mkfifo("fifo.csv", 0600), 0);
  std::string got;
  // Opening a named pipe waits for the other end, so the reader needs a thread of its own. It
  // finishes at the end of input, which comes only once the commit has closed the writing end;
  // hence the join after the commit.
  std::thread reader([&] { got = test_support::file_contents(folder.dir / "fifo.csv"); });
  OutputError error;
  OutputTarget t = open_output("fifo.csv", {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  EXPECT_FALSE(t.replaced_whole());
  t.stream() << "a,b\r\n";
  ASSERT_TRUE(t.commit(error)) << error.message;
  reader.join();
  EXPECT_EQ(got, "a,b\r\n");
  EXPECT_TRUE(fs::is_fifo(folder.dir / "fifo.csv"));

  // /dev/fd/N is that descriptor itself, still open after the commit.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  t = open_output("/dev/fd/" + std::to_string(ends[1]), {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  t.stream() << "through the descriptor";
  ASSERT_TRUE(t.commit(error)) << error.message;
  // F_GETFD gives -1 for a closed descriptor, so this shows that the commit left the caller's
  // descriptor open.
  EXPECT_NE(fcntl(ends[1], F_GETFD), -1);
  // With the last writing end closed, the read below returns 0 instead of waiting forever if no
  // bytes had arrived.
  close(ends[1]);
  char buffer[64];
  const ssize_t n = read(ends[0], buffer, sizeof buffer);
  close(ends[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the descriptor");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"fifo.csv"});
}

// Making a device node usually needs privileges, so the test is skipped for an ordinary user.
TEST(OutputTarget, ACharacterDeviceStaysOne) {
  ScratchFolder folder;
  // A private null device, so that the system's /dev/null is never at stake.
  if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  OutputError error;
  OutputTarget t = open_output("null", {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  t.stream() << "into nothing";
  ASSERT_TRUE(t.commit(error)) << error.message;
  struct stat st;
  // lstat looks at the name itself; together with the device number it shows that the node was
  // neither replaced by a regular file nor by a link.
  ASSERT_EQ(lstat("null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"null"});
}

TEST(OutputTarget, CommitsSeveralTargetsAllOrNone) {
  ScratchFolder folder;
  folder.write("a.csv", "older a");
  fs::create_directory(folder.dir / "sub");
  folder.write("sub/b.png", "older b");
  OutputError error;
  OutputTarget a = open_output("a.csv", {}, error);
  OutputTarget b = open_output("sub/b.png", {}, error);
  OutputTarget c = open_output("c.dat", {}, error);
  ASSERT_TRUE(a.is_open() && b.is_open() && c.is_open());
  a.stream() << "new a";
  b.stream() << "new b";
  // The second name cannot be replaced any more: its folder went away.
  fs::remove_all(folder.dir / "sub");
  // The target that must fail comes last, after c, which has no older file, and a, which has one.
  // Whatever was done for these two must leave no trace: c.dat does not exist and a.csv holds its
  // older text.
  EXPECT_FALSE(commit_outputs({&c, &a, &b}, error));
  EXPECT_EQ(error.message, "cannot replace 'sub/b.png': No such file or directory");
  EXPECT_EQ(folder.read("a.csv"), "older a");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"a.csv"});

  // With every name in place all of them are replaced.
  folder.write("d.csv", "older d");
  // One name with an older file and one without, so both replacing and creating go through the
  // joint commit.
  OutputTarget d = open_output("d.csv", {}, error);
  OutputTarget e = open_output("e.csv", {}, error);
  d.stream() << "new d";
  e.stream() << "new e";
  ASSERT_TRUE(commit_outputs({&d, &e}, error)) << error.message;
  EXPECT_EQ(folder.read("d.csv"), "new d");
  EXPECT_EQ(folder.read("e.csv"), "new e");
  EXPECT_EQ(names_in(folder.dir), (std::vector<std::string>{"a.csv", "d.csv", "e.csv"}));
}

TEST(OutputTarget, AFailedWriteIsReportedWithTheReason) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  OutputError error;
  OutputTarget t = open_output("/dev/full", {}, error);
  ASSERT_TRUE(t.is_open()) << error.message;
  // The state of the stream is not checked here, since the byte may still wait in a buffer. The
  // device refuses every write for lack of space, and the commit has to report that reason.
  t.stream() << "x";
  EXPECT_FALSE(t.commit(error));
  EXPECT_EQ(error.message, "cannot write '/dev/full': No space left on device");
}

}  // namespace
}  // namespace tamsor
