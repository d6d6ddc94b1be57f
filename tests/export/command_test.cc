#include "export/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tamsor::xport {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, AcceptsTheUsualForms) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse_options({}, o, error));
  EXPECT_EQ(o.input, "tamsout.txt");
  EXPECT_FALSE(o.csv_given || o.plot_given || o.help);

  ASSERT_TRUE(parse_options({"--csv", "out.csv", "--plot=p.PDF", "run2.txt"}, o, error));
  EXPECT_EQ(o.csv, "out.csv");
  EXPECT_EQ(o.plot, "p.PDF");
  EXPECT_EQ(o.input, "run2.txt");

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
    EXPECT_EQ(run(args, out, err), exit_usage) << args.front();
    EXPECT_NE(err.str().find("--help"), std::string::npos);
  }
}

TEST(CommandLine, SameFileByInodeOrByNormalisedPath) {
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
  EXPECT_FALSE(same_file(d + "/tamsout.txt", d + "/other.txt"));
  EXPECT_TRUE(same_file(d + "/new.csv", d + "/sub/../new.csv"));
  EXPECT_FALSE(same_file(d + "/new.csv", d + "/new.gp"));
  EXPECT_FALSE(same_file(d + "/tamsout.txt", d + "/new.csv"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tamsor::xport
