#include "export/plot_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::slurp;

ResultsFile several_blocks() {
  std::istringstream in(slurp(fixture("several_blocks.txt")));
  ResultsFile r;
  ReadError e;
  EXPECT_TRUE(read_results(in, r, e)) << e.message;
  return r;
}

TEST(PlotExport, PictureKindAndCompanionFilesFollowTheName) {
  EXPECT_EQ(picture_kind("a/li7pn.png"), PictureKind::png);
  EXPECT_EQ(picture_kind("li7pn.SVG"), PictureKind::svg);
  EXPECT_EQ(picture_kind("li7pn.pdf"), PictureKind::pdf);
  EXPECT_FALSE(picture_kind("li7pn.jpg").has_value());
  EXPECT_FALSE(picture_kind("png").has_value());
  EXPECT_FALSE(picture_kind(".png").has_value());
  PlotFiles f = plot_files("out/li7pn.png");
  EXPECT_EQ(f.script, "out/li7pn.gp");
  EXPECT_EQ(f.data, "out/li7pn.dat");
}

TEST(PlotExport, OneCurvePerLevelAndEnergyWithBranchesApart) {
  std::vector<DataSet> sets;
  std::string data = plot_data(several_blocks(), "several_blocks.txt", sets);
  // Two reactions: keys are numbered after them. Blocks 1 and 6 share reaction, level and energy and form one curve with a
  // forward and a backward set; blocks 2, 3 and 5 are single curves; block 4
  // has no rows.
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[0].label, "[1] E = 1.9000 MeV, Ex(D) = 0 MeV, forward");
  EXPECT_EQ(sets[1].label, "[1] E = 1.9000 MeV, Ex(D) = 0 MeV, backward");
  EXPECT_EQ(sets[0].curve, 1);
  EXPECT_EQ(sets[1].curve, 1);
  EXPECT_TRUE(sets[1].backward);
  EXPECT_EQ(sets[3].label, "[2] E = 8.3000 MeV, Ex(D) = 4.43900 MeV");
  EXPECT_EQ(sets[4].curve, 4);
  // Ordered by the c.m. angle of C; the single row at the cone edge (printed
  // factor 0) stays with the forward solutions; unplottable values are "?".
  EXPECT_NE(data.find("# index 0: 7Li( 1H , 1 n) 7Be 2012 nuclear masses, | [1] E = 1.9000 MeV, "
                      "Ex(D) = 0 MeV, forward\n"
                      "0.00 0.00 8.673E-02 0.00 0.169\n"
                      "0.00 0.00 1.000E-120 0.00 ?\n"
                      "75.60 30.00 5.516E-02 5.71 0.200\n"
                      "90.00 44.41 4.000E-02 ? 0.222\n\n\n"),
            std::string::npos)
      << data;
  EXPECT_NE(data.find("164.40 30.00 4.254E-03 1.41 0.251\n"
                      "170.00 5.00 1.000E-120 ? 0.252\n"
                      "180.00 0.00 2.705E-03 0.00 0.253\n"
                      "180.00 0.00 2.705E-03 0.00 0.253\n"),
            std::string::npos)
      << data;
}

TEST(PlotExport, ScriptNamesItsFilesAsGnuplotStrings) {
  ResultsFile r = several_blocks();
  std::vector<DataSet> sets;
  plot_data(r, "x", sets);
  std::string s = plot_script(r, sets, PictureKind::svg, "it's.svg", "it's.dat", "x");
  EXPECT_NE(s.find("set terminal svg"), std::string::npos);
  EXPECT_NE(s.find("set output 'it''s.svg'\n"), std::string::npos);
  EXPECT_NE(s.find("plot 'it''s.dat' index 0 using 2:3 "), std::string::npos);
  EXPECT_NE(s.find("plot 'it''s.dat' index 0 using 4:5 "), std::string::npos);
  EXPECT_NE(s.find("set xlabel 'lab angle of C (deg)'"), std::string::npos);
  EXPECT_NE(s.find("set ylabel 'kinetic energy of D (MeV)'"), std::string::npos);
  EXPECT_NE(s.find("title '[1] 7Li( 1H , 1 n) 7Be 2012 nuclear masses,'.\"\\n\".'[2] 12C ( 1H , "
                   "1H ) 12C 2012 nuclear masses,'"),
            std::string::npos)
      << s;
}

// Draws the fixture in each picture kind, under a name that a shell or an
// option parser would take apart, and checks the file's signature.
TEST(PlotExport, GnuplotDrawsEveryPictureKind) {
  if (!testing::have_gnuplot()) {
    if (testing::under_ci()) FAIL() << "gnuplot is missing (Debian package gnuplot-nox)";
    GTEST_SKIP() << "gnuplot is not installed";
  }
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-plot-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ResultsFile r = several_blocks();
  struct Kind {
    const char* name;
    std::string signature;
  };
  for (const Kind& k : {Kind{"-it's $(echo x); a plot.png", "\x89PNG"},
                        Kind{"plot.svg", "<?xml"}, Kind{"plot.pdf", "%PDF"}}) {
    SCOPED_TRACE(k.name);
    std::string picture = (dir / k.name).string();
    std::string error;
    ASSERT_TRUE(make_plot(r, picture, "several_blocks.txt", error)) << error;
    std::string bytes = slurp(picture);
    EXPECT_EQ(bytes.substr(0, k.signature.size()), k.signature);
    PlotFiles f = plot_files(picture);
    EXPECT_TRUE(fs::exists(f.script));
    EXPECT_TRUE(fs::exists(f.data));
  }
  EXPECT_FALSE(fs::exists(dir / "x"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tamsor::xport
