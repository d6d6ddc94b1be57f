// The command tamsor-table as a user types it: sub-commands, messages and exit
// statuses, and that convert never writes over its input.
#include "table/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace tamsor::table {
namespace {

using test_support::file_contents;
using test_support::ScratchFolder;


// Runs the command in its constructor, so status, out and err are filled as soon as the object
// exists. The streams are members set up before the constructor body, which lets run write into
// them. The default data name is a placeholder: the test that needs a data folder names one with
// --data.
struct Command {
  std::ostringstream out, err;
  int status;
  explicit Command(const std::vector<std::string>& args, const std::string& data = "no-data") {
    status = run(args, data, out, err);
  }
};

// Gives the path, not the contents. Tests use it after ScratchFolder has changed the working
// folder, so TAMSOR_TABLE_FIXTURES has to be an absolute path.
fs::path fixture(const std::string& name) { return fs::path(TAMSOR_TABLE_FIXTURES) / name; }

TEST(TableCommand, UsageAndItsErrors) {
  Command help({"--help"});
  EXPECT_EQ(help.status, exit_ok);
  // rfind with position 0 can match only at the start, so this asks for a prefix and leaves the
  // rest of the help text free.
  EXPECT_EQ(help.out.str().rfind("Usage: tamsor-table check FILE\n", 0), 0u);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no sub-command"},
      {{"show", "x"}, "unknown sub-command 'show'"},
      {{"check"}, "check takes one table"},
      {{"check", "a", "b"}, "check takes one table"},
      {{"convert"}, "convert needs a table"},
      {{"convert", "a", "-o"}, "option -o needs a file name"},
      {{"convert", "a", "--out", "b"}, "unknown option '--out'"},
      {{"prepare", "--ame2020", "--table", "t.dat"}, "exclude each other"},
      {{"prepare", "one", "two"}, "prepare takes one folder"},
  };
  // The file names in these cases are made up. A table that cannot be read gives exit_bad_table,
  // so exit_usage here shows that the arguments were judged first.
  for (const Case& c : cases) {
    Command cmd(c.args);
    EXPECT_EQ(cmd.status, exit_usage) << c.message;
    EXPECT_NE(cmd.err.str().find(c.message), std::string::npos) << cmd.err.str();
  }
}

TEST(TableCommand, CheckPrintsYearNuclidesAndEstimatesOrTheFaultyLine) {
  std::string table = fixture("invented_2020_in_2012_layout.dat").string();
  Command good({"check", table});
  EXPECT_EQ(good.status, exit_ok) << good.err.str();
  // One literal spans three lines of output, which pins their order and leaves no room for a line
  // between them; what follows the count of estimates stays open.
  EXPECT_NE(good.out.str().find("year (line 8, columns 16-19): 2020\n  nuclides: 5\n"
                                "  estimates: 1 "),
            std::string::npos)
      << good.out.str();

  std::string raw = fixture("invented_2020.txt").string();
  Command bad({"check", raw});
  EXPECT_EQ(bad.status, exit_bad_table);
  EXPECT_EQ(bad.err.str().rfind(raw + ":37: a nuclide line within the 39 header lines", 0), 0u)
      << bad.err.str();

  Command missing({"check", "no-such-table.dat"});
  EXPECT_EQ(missing.status, exit_bad_table);
  EXPECT_NE(missing.err.str().find("cannot read 'no-such-table.dat'"), std::string::npos);
}

TEST(TableCommand, ConvertWritesMass12DatOrRefusesWithoutWriting) {
  ScratchFolder folder;
  fs::copy_file(fixture("invented_2020.txt"), "mass.mas20");
  Command convert({"convert", "mass.mas20"});
  EXPECT_EQ(convert.status, exit_ok) << convert.err.str();
  EXPECT_EQ(file_contents("mass12.dat"), file_contents(fixture("invented_2020_in_2012_layout.dat")));
  EXPECT_NE(convert.out.str().find("converted from the 2020 layout: year 2020, 5 nuclides"),
            std::string::npos);

  // To the standard output.
  Command to_out({"convert", "mass.mas20", "-o", "-"});
  EXPECT_EQ(to_out.status, exit_ok);
  EXPECT_EQ(to_out.out.str(), file_contents("mass12.dat"));

  // A damaged table: the line and the reason, and no output file at all.
  std::string damaged = file_contents("mass.mas20");
  // The comma replaces the point at equal length, so all columns stay where they were and only the
  // number itself is bad. If the fixture lost the text 1000.5, find would give npos and replace
  // would throw.
  damaged.replace(damaged.find("1000.5"), 6, "1000,5");
  folder.write("damaged.mas20", damaged);
  Command refused({"convert", "damaged.mas20", "-o", "out.dat"});
  EXPECT_EQ(refused.status, exit_bad_table);
  EXPECT_EQ(refused.err.str().rfind("damaged.mas20:40: mass excess in columns 29-42", 0), 0u)
      << refused.err.str();
  EXPECT_FALSE(fs::exists("out.dat"));

  // Never over its input, also under another spelling of the name.
  std::string before = file_contents("mass.mas20");
  for (const char* out : {"mass.mas20", "./sub/../mass.mas20"}) {
    // The folder sub must exist, because the file system resolves "./sub/.." by going through it.
    // Repeating the call in the second round does no harm.
    fs::create_directories("sub");
    Command over({"convert", "mass.mas20", "-o", out});
    EXPECT_EQ(over.status, exit_usage) << out;
    EXPECT_NE(over.err.str().find("refusing to overwrite the table 'mass.mas20'"),
              std::string::npos)
        << over.err.str();
  }
  // The link has a name of its own, so comparing names, even tidied ones, would not reveal that it
  // leads to the input.
  fs::create_symlink("mass.mas20", "link.dat");
  EXPECT_EQ(Command({"convert", "mass.mas20", "-o", "link.dat"}).status, exit_usage);
  // Compared once after all three attempts, so a write by any of them shows.
  EXPECT_EQ(file_contents("mass.mas20"), before);
}

TEST(TableCommand, PrepareUsesTheDataFolderItIsGiven) {
  ScratchFolder folder;
  fs::create_directory("data");
  fs::copy_file(fixture("invented_2020_in_2012_layout.dat"), "data/mass12.dat");
  // The data folder holds both tables, so the message checked below tells which one --ame2020
  // picked.
  fs::copy_file(fixture("invented_2020.txt"), "data/mass_1.mas20.txt");
  folder.write("data/elements.txt", "elements\n");
  folder.write("data/disclaimer.txt", "disclaimer\n");
  Command prepared({"prepare", "--ame2020", "--data", "data", "run"});
  EXPECT_EQ(prepared.status, exit_ok) << prepared.err.str();
  EXPECT_NE(prepared.out.str().find("run: mass12.dat: the 2020 table, 5 nuclides, from "
                                    "data/mass_1.mas20.txt (converted from the 2020 layout)"),
            std::string::npos)
      << prepared.out.str();
  EXPECT_EQ(file_contents("run/disclaimer.txt"), "disclaimer\n");

  // Without --ame2020 the table looked for is mass12.dat of the data folder, and failing to read
  // it counts as a bad table, not as wrong usage.
  Command no_data({"prepare", "--data", "nowhere", "run"});
  EXPECT_EQ(no_data.status, exit_bad_table);
  EXPECT_NE(no_data.err.str().find("cannot read 'nowhere/mass12.dat'"), std::string::npos)
      << no_data.err.str();
}

}  // namespace
}  // namespace tamsor::table
