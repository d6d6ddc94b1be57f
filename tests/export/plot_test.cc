#include "export/plot_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

namespace fs = std::filesystem;
using test_support::read_fixture;
using test_support::slurp;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(PlotExport, PictureKindAndFileNamesFollowTheName) {
  EXPECT_EQ(picture_kind("a/li7pn.png"), PictureKind::png);
  EXPECT_EQ(picture_kind("li7pn.SVG"), PictureKind::svg);
  EXPECT_EQ(picture_kind("li7pn.pdf"), PictureKind::pdf);
  EXPECT_FALSE(picture_kind("li7pn.jpg").has_value());
  EXPECT_FALSE(picture_kind(".png").has_value());
  PlotFiles one = plot_files("out/li7pn.png", {2});
  EXPECT_EQ(one.pictures, std::vector<std::string>{"out/li7pn.png"});
  EXPECT_EQ(one.script, "out/li7pn.gp");
  EXPECT_EQ(one.data, "out/li7pn.dat");
  PlotFiles several = plot_files("out/li7pn.svg", {1, 3});
  EXPECT_EQ(several.pictures, (std::vector<std::string>{"out/li7pn-1.svg", "out/li7pn-3.svg"}));
  EXPECT_EQ(plot_files("li7pn.pdf", {1, 2, 3}).pictures, std::vector<std::string>{"li7pn.pdf"});
}

TEST(PlotExport, ReactionAndParticlesAreNamedFromTheTitle) {
  struct Case {
    const char* title;
    const char* heading;
    const char* c;
    const char* d;
  };
  for (const Case& k : {
           Case{"7Li(  1H ,  1 n)  7Be     2012 nuclear masses,",
                "7Li(p,n)7Be   (2012 nuclear masses)", "n", "7Be"},
           Case{"12C (  1H , 13N )  0 g     2012 nuclear masses,",
                "12C(p,13N)\xce\xb3   (2012 nuclear masses)", "13N", "\xce\xb3"},
           Case{"2H (132Sn,  1H )133Sn     2012 atomic masses,",
                "d(132Sn,p)133Sn   (2012 atomic masses)", "p", "133Sn"},
           Case{"12C (  3H ,  2H ) 13C      2021 nuclear masses,",
                "12C(t,d)13C   (2021 nuclear masses)", "d", "13C"},
           // A title read back from a particle file stands one column further right.
           Case{"12C (  1H ,  1H ) 12C      2012 nuclear masses, uses",
                "12C(p,p)12C   (2012 nuclear masses, uses)", "p", "12C"},
           // A hand-made title that names no reaction: shown with single blanks.
           Case{"pion  test   run,", "pion test run", "C", "D"},
       }) {
    ReactionLabels l = reaction_labels(k.title);
    EXPECT_EQ(l.heading(), k.heading) << k.title;
    EXPECT_EQ(l.c, k.c) << k.title;
    EXPECT_EQ(l.d, k.d) << k.title;
  }
}

// The fixture has 7Li(p,n) at 1.9 MeV (blocks 1 and 6, one curve) and at
// 10 GeV (block 5, W = 13656.8300 MeV gives 10000.0001 +- 0.0001 MeV), and
// 12C(p,p') at 8.3 MeV for the ground state (block 2) and the 4.439 MeV level
// (block 3; block 4, 7.654 MeV, has no rows).
TEST(PlotExport, EachReactionHasItsCurvesWithBothParticlesBranches) {
  std::vector<ReactionPlot> plots = build_plots(read_fixture("several_blocks.txt"));
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(plots[0].number, 1);
  EXPECT_EQ(plots[1].number, 2);
  EXPECT_EQ(plots[0].labels.heading(), "7Li(p,n)7Be   (2012 nuclear masses)");
  ASSERT_EQ(plots[0].curves.size(), 2u);
  ASSERT_EQ(plots[1].curves.size(), 2u);
  // Keys name what changes: the energy in the first reaction, the level in the second.
  EXPECT_EQ(plots[0].curves[0].label, "E = 1.9000 MeV");
  EXPECT_EQ(plots[0].curves[1].label, "E = 10000.000 MeV");
  EXPECT_EQ(plots[1].curves[0].label, "Ex(12C) = 0 MeV");
  EXPECT_EQ(plots[1].curves[1].label, "Ex(12C) = 4.43900 MeV");
  EXPECT_FALSE(plots[0].colour_scale);

  const std::vector<DataSet>& sets = plots[0].curves[0].sets;
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0].particle, Particle::c);
  EXPECT_EQ(sets[0].branch, Branch::forward);
  EXPECT_EQ(sets[1].branch, Branch::backward);
  EXPECT_EQ(sets[2].particle, Particle::d);
  // Neutron, forward: c.m. 0, 0, 75.60, 90 and the cone edge (c.m. 134.41,
  // lab 44.409, 0.015318 MeV from the masses), which also opens the backward set.
  ASSERT_EQ(sets[0].points.size(), 5u);
  EXPECT_EQ(sets[0].points[2].cm_angle, "75.60");
  EXPECT_EQ(sets[0].points[3].lab_angle, "44.41");
  const Point& edge = sets[0].points[4];
  EXPECT_NEAR(std::stod(edge.cm_angle), 134.41, 0.01);
  EXPECT_NEAR(std::stod(edge.lab_angle), 44.409, 0.001);
  EXPECT_NEAR(std::stod(edge.energy), 0.015318, 0.00002);
  ASSERT_EQ(sets[1].points.size(), 5u);
  EXPECT_EQ(sets[1].points[0].cm_angle, edge.cm_angle);
  EXPECT_EQ(sets[1].points[1].cm_angle, "164.40");
  // 7Be, forward: its own c.m. angles 0, 0, 10, 15.60, 90, then its edge (c.m.
  // 95.775, lab 5.775 degrees); backward from the edge: 104.40, 180, 180.
  ASSERT_EQ(sets[2].points.size(), 6u);
  EXPECT_EQ(sets[2].points[3].cm_angle, "15.60");
  EXPECT_EQ(sets[2].points[3].lab_angle, "1.41");
  EXPECT_NEAR(std::stod(sets[2].points[5].lab_angle), 5.775, 0.001);
  ASSERT_EQ(sets[3].points.size(), 4u);
  EXPECT_EQ(sets[3].points[1].cm_angle, "104.40");
  EXPECT_EQ(sets[3].points[1].energy, "0.200");

  // 12C at 4.439 MeV: every row on the backward branch of 12C*, so no edge point.
  const std::vector<DataSet>& level = plots[1].curves[1].sets;
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0].branch, Branch::single);
  EXPECT_EQ(level[1].branch, Branch::backward);
  EXPECT_EQ(level[1].points.size(), 2u);
}

// 10000, 10001 and 10002 MeV protons on 12C print the same incident energy
// (1.000E+04) and the same mass of D; S and W tell them apart. A second angle
// set of 10000 MeV joins its curve, and a level too low for the excited-state
// record (0.2 keV) is told from the ground state by the mass of D.
TEST(PlotExport, BlocksWhoseHeadsDifferAreCurvesOfTheirOwn) {
  ResultsFile file = read_fixture("p12c_10_gev.txt");
  ASSERT_EQ(file.blocks.size(), 3u);
  Block angles = file.blocks[0];
  angles.number = 4;
  angles.rows.resize(2);
  Block level = file.blocks[1];
  level.number = 5;
  level.rest_energy[3] = *read_field("  11174.8639674");
  level.mass_u[3] = *read_field(" 11.996709840");
  file.blocks.push_back(angles);
  file.blocks.push_back(level);

  std::vector<ReactionPlot> plots = build_plots(file);
  ASSERT_EQ(plots.size(), 1u);
  const std::vector<Curve>& curves = plots[0].curves;
  ASSERT_EQ(curves.size(), 4u);
  const std::vector<std::string> labels = {
      "E = 10000.000 MeV", "E = 10001.000 MeV, m(12C) = 11174.8637674 MeV",
      "E = 10002.000 MeV", "E = 10001.000 MeV, m(12C) = 11174.8639674 MeV"};
  for (std::size_t c = 0; c < curves.size(); ++c) {
    SCOPED_TRACE(labels[c]);
    EXPECT_EQ(curves[c].label, labels[c]);
    ASSERT_EQ(curves[c].sets.size(), 2u);  // no cone of p nor of 12C: one set each
    EXPECT_EQ(curves[c].sets[0].points.size(), c == 0 ? 19u : 17u);
  }
  EXPECT_DOUBLE_EQ(curves[1].energy_value, 10001.0);

  // 0.0002 MeV above 10000 MeV: W one unit of its last decimal higher, the
  // same energy to the head's digits; the key titles name the first blocks.
  Block near = file.blocks[0];
  near.number = 6;
  near.cm_energy = *read_field(" 19241.2406");
  file.blocks.push_back(near);
  plots = build_plots(file);
  ASSERT_EQ(plots[0].curves.size(), 5u);
  EXPECT_EQ(plots[0].curves[0].label, "E = 10000.000 MeV, m(12C) = 11174.8637674 MeV (block 1)");
  EXPECT_EQ(plots[0].curves[4].label, "E = 10000.000 MeV, m(12C) = 11174.8637674 MeV (block 6)");
}

TEST(PlotExport, DataAndScriptOfEachReaction) {
  std::vector<ReactionPlot> plots = build_plots(read_fixture("several_blocks.txt"));
  std::string data = plot_data(plots, "several_blocks.txt");
  EXPECT_EQ(plots[0].curves[0].sets[3].index, 3);
  // 10 GeV: the neutron has no cone, 7Be both branches: three sets.
  EXPECT_EQ(plots[1].curves[0].sets[0].index, 7);
  EXPECT_NE(data.find("# index 0: 7Li(p,n)7Be   (2012 nuclear masses) | n | E = 1.9000 MeV | "
                      "forward\n0.00 0.00 8.673E-02 1.9 0\n0.00 0.00 1.000E-120 1.9 0\n"),
            std::string::npos)
      << data;
  // Unplottable values are "?".
  EXPECT_NE(data.find("90.00 ? 0.222 1.9 0\n"), std::string::npos) << data;

  std::string s = plot_script(plots, PictureKind::png, {"it's-1.png", "it's-2.png"}, "it's.dat",
                              "x");
  EXPECT_EQ(count(s, "set terminal pngcairo"), 2u);
  EXPECT_NE(s.find("set output 'it''s-1.png'\n"), std::string::npos);
  EXPECT_NE(s.find("set output 'it''s-2.png'\n"), std::string::npos);
  EXPECT_NE(s.find("title '7Li(p,n)7Be   (2012 nuclear masses)'"), std::string::npos) << s;
  EXPECT_NE(s.find("set title 'n (outgoing particle C)'\n"), std::string::npos);
  EXPECT_NE(s.find("set xlabel 'lab angle of 7Be (deg)'\n"), std::string::npos);
  EXPECT_NE(s.find("set ylabel 'kinetic energy of 12C (MeV)'\n"), std::string::npos);
  EXPECT_NE(s.find("plot 'it''s.dat' index 0 using 2:3 "), std::string::npos);
  EXPECT_NE(s.find("title 'E = 1.9000 MeV'"), std::string::npos);
  EXPECT_NE(s.find("title 'backward branch'"), std::string::npos);
  EXPECT_EQ(s.find("nuclear masses,"), std::string::npos) << "a title ends in a comma";
  EXPECT_EQ(s.find("#ffff"), std::string::npos) << "yellow does not read on white";

  std::string pdf = plot_script(plots, PictureKind::pdf, {"all.pdf"}, "all.dat", "x");
  EXPECT_EQ(count(pdf, "set output 'all.pdf'"), 1u);
  EXPECT_EQ(count(pdf, "set multiplot layout"), 2u);
  EXPECT_EQ(count(pdf, "set terminal pdfcairo"), 1u);
}

// An energy scan of many energies: a colour scale instead of a key of many
// entries, and the picture no taller than for one curve.
TEST(PlotExport, ManyCurvesAreColouredByEnergy) {
  ResultsFile scan = read_fixture("c12_p_gamma_capture.txt");
  const Block one = scan.blocks[0];
  auto with_energies = [&](int n) {
    ResultsFile r;
    for (int i = 0; i < n; ++i) {
      Block b = one;
      b.lab_energy = *read_field(std::to_string(2 + i) + ".0000");
      r.blocks.push_back(b);
    }
    return r;
  };
  std::vector<ReactionPlot> ten = build_plots(with_energies(max_key_curves));
  EXPECT_FALSE(ten[0].colour_scale);
  std::vector<ReactionPlot> many = build_plots(with_energies(68));
  ASSERT_EQ(many[0].curves.size(), 68u);
  EXPECT_TRUE(many[0].colour_scale);
  EXPECT_FALSE(many[0].scale_by_level);
  plot_data(many, "scan");
  std::string s = plot_script(many, PictureKind::png, {"scan.png"}, "scan.dat", "scan");
  EXPECT_NE(s.find("using 2:3:4 with lines lc palette"), std::string::npos) << s;
  EXPECT_NE(s.find("set cblabel 'incident lab energy (MeV)'"), std::string::npos);
  EXPECT_EQ(s.find("title 'E = "), std::string::npos);
  plot_data(ten, "ten");
  std::string t = plot_script(ten, PictureKind::png, {"ten.png"}, "ten.dat", "ten");
  std::size_t at_many = s.find("size 1400,"), at_ten = t.find("size 1400,");
  EXPECT_LT(std::stoi(s.substr(at_many + 10)), std::stoi(t.substr(at_ten + 10)));
}

// Draws the fixture in each picture kind, under a name that a shell or an
// option parser would take apart, and checks the files' signatures: two
// pictures for the two reactions, or two pages of one PDF.
ResultsFile read_text(const std::string& text) {
  std::istringstream in(text);
  ResultsFile r;
  ReadError e;
  EXPECT_TRUE(read_results(in, r, e)) << e.line << ": " << e.message;
  return r;
}

// The fixture with the lab angle and kinetic energy of C printed as NaN on the
// lines `lines` (from 1), as tamsor prints what it cannot compute.
std::string with_c_not_finite(const std::vector<int>& lines) {
  std::istringstream in(slurp(test_support::fixture("several_blocks.txt")));
  std::string line, out;
  for (int n = 1; std::getline(in, line); ++n) {
    if (std::find(lines.begin(), lines.end(), n) != lines.end())
      line.replace(9, 16, "   NaN       NaN");  // columns 10-15 and 16-25
    out += line + "\n";
  }
  return out;
}

bool draws(const std::vector<ReactionPlot>& plots, const std::string& name, std::string& error) {
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-left-out-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<int> numbers;
  for (const ReactionPlot& p : plots) numbers.push_back(p.number);
  const bool ok = make_plot(plots, plot_files((dir / name).string(), numbers), "results", error);
  fs::remove_all(dir);
  return ok;
}

// What gnuplot cannot draw (it finds no range in it and fails) is left out,
// and said so: a whole results file is drawn.
TEST(PlotExport, WhatCannotBeDrawnIsLeftOutAndSaidSo) {
  const bool gnuplot = test_support::have_gnuplot();
  std::string error;

  // A block at 0 MeV (elastic 12C on p at rest: no lab angle) as a third
  // reaction after two that can be drawn: no picture of it.
  const std::string zero = slurp(test_support::fixture("zero_energy_elastic.txt"));
  std::vector<std::string> notes;
  std::vector<ReactionPlot> plots = build_plots(
      read_text(slurp(test_support::fixture("several_blocks.txt")) + zero.substr(zero.find("\n\n") + 1)),
      0, &notes);
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(plots[1].number, 2);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "reaction 3 (p(12C,12C)p), E = 0.0000 MeV, Ex = 0 MeV: no row with a finite "
                      "lab angle and kinetic energy; the curve is left out of the plot");
  EXPECT_EQ(notes[1], "reaction 3 (p(12C,12C)p): nothing finite to plot; no picture of it");
  notes.clear();
  EXPECT_TRUE(build_plots(read_text(zero), 0, &notes).empty());
  EXPECT_EQ(notes.size(), 2u);

  // 12C(p,p'): the proton of the ground state (block 2) not finite. The curve
  // stays in the panel of 12C and keeps its key in the panel of p.
  notes.clear();
  plots = build_plots(only_reaction(read_text(with_c_not_finite({43, 44})), 2), 2, &notes);
  ASSERT_EQ(plots.size(), 1u);
  ASSERT_EQ(plots[0].curves.size(), 2u);
  const Curve& ground = plots[0].curves[0];
  EXPECT_EQ(ground.label, "Ex(12C) = 0 MeV");
  for (const DataSet& set : ground.sets) EXPECT_EQ(set.particle, Particle::d);
  EXPECT_EQ(notes, std::vector<std::string>{
                       "reaction 2 (12C(p,p)12C), E = 8.3000 MeV, Ex = 0 MeV: no row with a "
                       "finite lab angle and kinetic energy of p; left out of its panel"});
  std::string script = plot_script(plots, PictureKind::png, {"p.png"}, "p.dat", "results");
  EXPECT_EQ(count(script, "keyentry with linespoints lc rgb '#000000' dt 1 pt 7 lw 1.5 ps 1.0 "
                          "title 'Ex(12C) = 0 MeV'"), 1u);
  EXPECT_EQ(count(script, "title 'Ex(12C) = 4.43900 MeV'"), 1u);
  EXPECT_EQ(count(script, "set label 1"), 0u);
  if (gnuplot) {
    EXPECT_TRUE(draws(plots, "p.png", error)) << error;
  }

  // No proton of the reaction finite: its panel keeps a frame with a word why,
  // in every kind of picture.
  plots = build_plots(only_reaction(read_text(with_c_not_finite({43, 44, 63, 64})), 2), 2);
  ASSERT_EQ(plots.size(), 1u);
  script = plot_script(plots, PictureKind::png, {"p.png"}, "p.dat", "results");
  EXPECT_EQ(count(script, "set label 1 'no row with a finite lab angle and kinetic energy of p'"), 1u);
  EXPECT_EQ(count(script, "keyentry with linespoints"), 2u);
  for (const char* name : {"p.png", "p.svg", "p.pdf"}) {
    if (!gnuplot) continue;
    EXPECT_TRUE(draws(plots, name, error)) << name << ": " << error;
  }
}

// A title in the Latin-1 of the mass tables and particle files goes into the
// script as UTF-8, its encoding: gnuplot draws it without a word.
TEST(PlotExport, ALatin1TitleIsWrittenAsUtf8) {
  std::string text = slurp(test_support::fixture("several_blocks.txt"));
  for (std::size_t at = text.find("nuclear"); at != std::string::npos; at = text.find("nuclear", at + 1))
    text[at + 4] = '\xe9';  // nucl\xe9ar, the same columns
  const std::vector<ReactionPlot> plots = build_plots(read_text(text));
  ASSERT_FALSE(plots.empty());
  const std::string s = plot_script(plots, PictureKind::png, {"t-1.png", "t-2.png"}, "t.dat", "t.txt");
  EXPECT_NE(s.find("nucl\xc3\xa9" "ar"), std::string::npos) << s;
  EXPECT_EQ(s.find("nucl\xe9" "ar"), std::string::npos);
  if (!test_support::have_gnuplot()) return;
  const fs::path dir = fs::temp_directory_path() / ("tamsor-export-latin1-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  EXPECT_TRUE(make_plot(plots, plot_files((dir / "t.png").string(), {1, 2}), "t.txt", error)) << error;
  fs::remove_all(dir);
}

TEST(PlotExport, GnuplotDrawsEveryPictureKind) {
  if (!test_support::have_gnuplot()) {
    if (test_support::under_ci()) FAIL() << "gnuplot is missing (Debian package gnuplot-nox)";
    GTEST_SKIP() << "gnuplot is not installed";
  }
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-plot-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<ReactionPlot> plots = build_plots(read_fixture("several_blocks.txt"));
  struct Kind {
    const char* name;
    std::string signature;
    std::size_t pictures;
  };
  for (const Kind& k : {Kind{"-it's $(echo x); a plot.png", "\x89PNG", 2},
                        Kind{"plot.svg", "<?xml", 2}, Kind{"plot.pdf", "%PDF", 1}}) {
    SCOPED_TRACE(k.name);
    PlotFiles f = plot_files((dir / k.name).string(), {1, 2});
    ASSERT_EQ(f.pictures.size(), k.pictures);
    std::string error;
    ASSERT_TRUE(make_plot(plots, f, "several_blocks.txt", error)) << error;
    for (const std::string& p : f.pictures)
      EXPECT_EQ(slurp(p).substr(0, k.signature.size()), k.signature) << p;
    EXPECT_TRUE(fs::exists(f.script));
    EXPECT_TRUE(fs::exists(f.data));
    // The picture gnuplot drew is whole; the same cut short, or with a piece
    // lost inside (a write that failed and a later one that went through), is not.
    const PictureKind kind = *picture_kind(f.pictures[0]);
    const std::string whole = slurp(f.pictures[0]);
    EXPECT_EQ(picture_problem(kind, f.pictures[0]), "");
    struct Damage {
      const char* what;
      std::string bytes;
    } damages[] = {
        {"cut short", whole.substr(0, whole.size() - 9)},
        {"a piece lost inside", whole.substr(0, whole.size() / 2) + whole.substr(whole.size() / 2 + 100)},
        {"empty", ""},
    };
    for (const Damage& d : damages) {
      // An SVG file has no lengths or offsets: only its end tells it whole.
      if (kind == PictureKind::svg && std::string(d.what) == "a piece lost inside") continue;
      SCOPED_TRACE(d.what);
      const fs::path damaged = dir / ("damaged" + fs::path(f.pictures[0]).extension().string());
      std::ofstream(damaged, std::ios::binary) << d.bytes;
      EXPECT_NE(picture_problem(kind, damaged.string()), "");
      fs::remove(damaged);
    }
    if (k.pictures == 1) {
      EXPECT_EQ(count(slurp(f.pictures[0]), "/Type /Page "), 2u);
    }
  }
  EXPECT_FALSE(fs::exists(dir / "x"));
  fs::remove_all(dir);
}

// A picture that cannot be read back is a reason, not an exception.
TEST(PlotExport, PictureThatCannotBeReadBackIsAReason) {
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-unread-" + std::to_string(getpid()));
  fs::create_directories(dir);
  EXPECT_EQ(picture_problem(PictureKind::svg, dir.string()),
            "cannot read back the picture: Is a directory");
  EXPECT_EQ(picture_problem(PictureKind::png, (dir / "none.png").string()),
            "cannot read back the picture: No such file or directory");
  fs::remove_all(dir);
}

// gnuplot is trusted only when it says nothing: a data file it cannot open
// is a warning after which it draws the rest and ends with status 0; only
// its note of a widened axis is no complaint. Each
// script runs in the C locale of the caller, where a UTF-8 script would make
// gnuplot warn unless it is given a UTF-8 character type.
TEST(PlotExport, AnyWordFromGnuplotFailsTheDrawing) {
  if (!test_support::have_gnuplot()) {
    if (test_support::under_ci()) FAIL() << "gnuplot is missing (Debian package gnuplot-nox)";
    GTEST_SKIP() << "gnuplot is not installed";
  }
  fs::path dir = fs::temp_directory_path() / ("tamsor-export-gp-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "d.dat") << "1 2\n2 3\n";
  std::ofstream(dir / "one.dat") << "1 2\n";
  const std::string head =
      "set encoding utf8\nset terminal svg size 200,100\nset output 'p.svg'\n";
  // gnuplot prints to its standard error: more than a pipe holds, while its
  // script is longer than a pipe holds too.
  std::string chatty = head;
  for (int i = 0; i < 4000; ++i)
    chatty += "print 'line " + std::to_string(i) + std::string(80, '.') + "'\n";
  struct Case {
    const char* what;
    std::string script;
    std::string said;  // in the message; "" when it succeeds
  } cases[] = {
      {"clean", head + "plot 'd.dat' using 1:2 with lines title 'γ'\n", ""},
      // gnuplot widens the ranges of an axis of one value and says so.
      {"one point", head + "plot 'one.dat' using 1:2\n", ""},
      {"a data file missing", head + "plot 'd.dat' using 1:2, 'gone.dat' using 1:2\n",
       "gnuplot reported a problem with its script s.gp: line 0: warning: Cannot find or open "
       "file \"gone.dat\""},
      {"an error in the script", head + "plot sin(x\n",
       "gnuplot failed with exit status 1 on its script s.gp: line 0: ')' expected"},
      {"much printed", chatty,
       "gnuplot reported a problem with its script s.gp: line 0" + std::string(80, '.')},
  };
  const char* locale = std::getenv("LC_ALL");
  const std::string saved = locale ? locale : "";
  setenv("LC_ALL", "C", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(run_gnuplot(dir.string(), c.script, "s.gp", error), c.said.empty());
    EXPECT_EQ(error, c.said);
  }
  if (locale)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tamsor::xport
