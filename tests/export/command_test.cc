/*
 * Checks the export command from the parsing of its arguments to the exit code, the streams and
 * the files it leaves. The parsing tests call parse_options directly, and the bad command lines go
 * through run as well. The later tests call run with string streams in place of the standard ones,
 * on results fixtures and in a temporary folder of their own. Folder and PathSetting undo their
 * changes to the disk and the environment when their scope ends, so the tests do not depend on
 * their order.
 */
#include "export/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, AcceptsTheUsualForms) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse_options({}, o, error));
  EXPECT_EQ(o.input, "tamsout.txt");
  EXPECT_FALSE(o.csv_given || o.plot_given || o.help);

  // An option takes its value as the next argument or after an equals sign, and the picture's
  // extension may be in capitals.
  ASSERT_TRUE(parse_options({"--csv", "out.csv", "--plot=p.PDF", "run2.txt"}, o, error));
  EXPECT_EQ(o.csv, "out.csv");
  EXPECT_EQ(o.plot, "p.PDF");
  EXPECT_EQ(o.input, "run2.txt");

  // After a bare -- an argument that begins with dashes is the results file, not an option.
  ASSERT_TRUE(parse_options({"--csv=-", "--", "--odd-name.txt"}, o, error));
  EXPECT_EQ(o.csv, "-");
  EXPECT_EQ(o.input, "--odd-name.txt");

  ASSERT_TRUE(parse_options({"--help"}, o, error));
  EXPECT_TRUE(o.help);
}

TEST(CommandLine, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--csv"},                          // no file name
      {"--csv="},                         // empty file name
      {"--plot", "p.jpg"},                // unknown picture kind
      {"--plot", "p"},                    // no extension
      {"--csv", "a.csv", "--csv", "b.csv"},
      {"a.txt", "b.txt"},                 // two results files
      {"-x"},
      {"--csvfile", "a"},
      {"--plot", "two\nlines.png"},
  };
  for (const auto& args : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse_options(args, o, error)) << args.front();
    EXPECT_FALSE(error.empty());
    std::ostringstream out, err;
    // The same arguments through run must end in the usage exit code, with a pointer to --help on
    // the error stream.
    EXPECT_EQ(run(args, out, err), exit_usage) << args.front();
    EXPECT_NE(err.str().find("--help"), std::string::npos);
  }
}

TEST(CommandLine, SameFileByInodeOrByNormalisedPath) {
  // The process id keeps test programs running at the same time apart; remove_all clears what an
  // earlier run with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-same-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "tamsout.txt") << "x\n";
  fs::create_symlink(dir / "tamsout.txt", dir / "link.txt");
  fs::create_hard_link(dir / "tamsout.txt", dir / "hard.txt");
  std::ofstream(dir / "other.txt") << "x\n";
  const std::string d = dir.string();
  EXPECT_TRUE(same_file(d + "/tamsout.txt", d + "/sub/../tamsout.txt"));
  EXPECT_TRUE(same_file(d + "/tamsout.txt", d + "/link.txt"));
  EXPECT_TRUE(same_file(d + "/tamsout.txt", d + "/hard.txt"));
  // Both files hold the same text, so equal contents must not count as the same file.
  EXPECT_FALSE(same_file(d + "/tamsout.txt", d + "/other.txt"));
  // Neither path exists yet, so there is no inode to compare and only the normalised path can show
  // that they agree.
  EXPECT_TRUE(same_file(d + "/new.csv", d + "/sub/../new.csv"));
  EXPECT_FALSE(same_file(d + "/new.csv", d + "/new.gp"));
  EXPECT_FALSE(same_file(d + "/tamsout.txt", d + "/new.csv"));
  fs::remove_all(dir);
}

// A folder of its own for one test, removed at its end.
struct Folder {
  fs::path dir;
  explicit Folder(const std::string& name)
      : dir(fs::temp_directory_path() / ("tamsor-export-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  // Gives a string rather than a path, so that the result fits straight into the argument lists of
  // run.
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// The PATH for the length of a scope.
struct PathSetting {
  // Copied before the constructor's setenv, which may invalidate the pointer from getenv; the test
  // for null is needed because a std::string cannot be built from a null pointer.
  std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit PathSetting(const std::string& path) { setenv("PATH", path.c_str(), 1); }
  ~PathSetting() { setenv("PATH", old.c_str(), 1); }
};

// With --csv - and --plot the picture comes first: a plot that fails leaves
// nothing on the standard output, one that is made is followed by the CSV.
TEST(CommandLine, CsvOnTheStandardOutputOnlyAfterThePicture) {
  Folder f("csv-after-picture");
  const std::string results = test_support::fixture("several_blocks.txt");
  {
    // Names a folder that is never created, so no gnuplot can be found; the old PATH is back at
    // the end of this block, before have_gnuplot looks for the program.
    PathSetting no_programs(f / "no-programs-here");
    std::ostringstream out, err;
    EXPECT_EQ(run({"--csv", "-", "--plot", f / "li.png", results}, out, err), exit_failure);
    EXPECT_NE(err.str().find("gnuplot was not found on the PATH"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // Skips only the second half: the failure above needs no gnuplot and is checked on every
  // machine.
  if (!test_support::have_gnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  std::ostringstream out, err;
  EXPECT_EQ(run({"--csv", "-", "--plot", f / "li.png", results}, out, err), exit_ok) << err.str();
  EXPECT_EQ(out.str(), test_support::slurp(test_support::fixture("several_blocks.csv")));
  // The results hold more than one block to plot, so the pictures get numbers before the
  // extension: li.png becomes li-1.png and li-2.png.
  EXPECT_TRUE(fs::exists(f / "li-1.png") && fs::exists(f / "li-2.png"));
}

// A whole results file with nothing finite to plot (a block at 0 MeV, whose
// lab angles are NaN): a clear failure, with no file written and the older
// picture and CSV kept; the CSV alone is exported as usual.
TEST(CommandLine, NothingFiniteToPlotIsAFailureThatWritesNothing) {
  Folder f("nothing-finite");
  const std::string results = test_support::fixture("zero_energy_elastic.txt");
  std::ofstream(f / "old.png") << "older picture";
  std::ofstream(f / "old.csv") << "older csv";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--csv", f / "old.csv", "--plot", f / "old.png", results},
        std::vector<std::string>{"--csv", "-", "--plot", f / "old.png", results},
        std::vector<std::string>{"--plot", f / "old.png", "--reaction", "1", results}}) {
    SCOPED_TRACE(args[1]);
    std::ostringstream out, err;
    EXPECT_EQ(run(args, out, err), exit_failure);
    // Nothing here skips without gnuplot, so this message must come whether or not the program is
    // installed.
    EXPECT_NE(err.str().find("nothing to plot: no result row of '" + results + "'"),
              std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(test_support::slurp(f / "old.png"), "older picture");
    EXPECT_EQ(test_support::slurp(f / "old.csv"), "older csv");
    EXPECT_FALSE(fs::exists(f / "old.gp") || fs::exists(f / "old.dat"));
    // Just old.png and old.csv may remain; the count also catches a leftover file under a name not
    // thought of here.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator{}), 2);
  }
  std::ostringstream out, err;
  // Without --plot the same results succeed, and old.csv, kept until now, is overwritten.
  EXPECT_EQ(run({"--csv", f / "old.csv", results}, out, err), exit_ok) << err.str();
  const std::string csv = test_support::slurp(f / "old.csv");
  EXPECT_NE(csv.find(",0.0000,0.0000,0.0000,0.0000000,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",90.00,NaN,NaN,NaN,single,NaN,NaN,0.000E+00\r\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace tamsor::xport
