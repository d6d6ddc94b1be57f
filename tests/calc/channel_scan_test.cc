// The channel scan over a small table whose channels can be listed by hand
// (tests/calc/fixtures/scan_light.dat: n, 1H, 2H, 3H, 3He, 4He, 5Li with its
// mass as an estimate only, 6Li, 7Li, 7Be, 8Be; no 5He), and its values
// against tamsor-calc's own block and rows of each channel alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/channel_scan.h"
#include "calc/masses.h"
#include "engine/channel_scan.h"

namespace tamsor::calc {
namespace {

const TableFile& light_table() {
  static const TableFile t = [] {
    TableFile f;
    MassError e;
    EXPECT_TRUE(read_mass_table(TAMSOR_SCAN_FIXTURE, f, e)) << e.message;
    return f;
  }();
  return t;
}

ScanEntrance entrance(const std::string& text) {
  std::string error;
  const std::optional<ScanEntrance> e = read_scan_entrance(text, light_table().nuclides, error);
  EXPECT_TRUE(e) << error;
  return *e;
}

ScanCandidates candidates(const std::string& text, std::vector<std::string> ejectiles, bool all) {
  ScanCandidates c;
  std::string error;
  EXPECT_TRUE(scan_candidates(light_table(), entrance(text), ejectiles, all, false, c, error)) << error;
  return c;
}

std::vector<std::string> names(const ScanCandidates& c) {
  std::vector<std::string> n;
  for (const ReactionNotation& r : c.notations) n.push_back(r.text);
  return n;
}

std::vector<std::pair<std::string, LeftOutWhy>> left_out(const ScanCandidates& c) {
  std::vector<std::pair<std::string, LeftOutWhy>> n;
  for (const LeftOut& l : c.left_out) n.push_back({l.reaction, l.why});
  return n;
}

TEST(ChannelScan, ChannelsOfTheFixtureTableAsListedByHand) {
  using W = LeftOutWhy;
  struct Case {
    std::string entrance;
    std::vector<std::string> ejectiles;
    bool all;
    std::vector<std::string> channels;
    std::vector<std::pair<std::string, LeftOutWhy>> left;
  };
  const Case cases[] = {
      // The default list: 5Li only estimated, 5He absent.
      {"7Li(p,*)", {}, false,
       {"7Li(p,g)8Be", "7Li(p,n)7Be", "7Li(p,p)7Li", "7Li(p,d)6Li", "7Li(p,a)4He"},
       {{"7Li(p,t)5Li", W::estimate}, {"7Li(p,3He)5He", W::not_in_table}}},
      // Every nuclide below A = 8, in the table's order, each pair both ways.
      {"7Li(p,*)", {}, true,
       {"7Li(p,g)8Be", "7Li(p,n)7Be", "7Li(p,p)7Li", "7Li(p,d)6Li", "7Li(p,a)4He", "7Li(p,6Li)2H",
        "7Li(p,7Li)p", "7Li(p,7Be)n"},
       {{"7Li(p,t)5Li", W::estimate}, {"7Li(p,3He)5He", W::not_in_table}, {"7Li(p,5Li)3H", W::estimate}}},
      // A list typed, a nuclide named twice taken once; on the lightest
      // target only elastic scattering leaves a nucleus.
      {"1H(p,*)", {"n", "p", "1H", "d", "a"}, false,
       {"1H(p,p)p"},
       {{"1H(p,n)", W::no_nucleus}, {"1H(p,d)", W::no_nucleus}, {"1H(p,a)", W::no_nucleus}}},
  };
  for (const Case& c : cases) {
    const ScanCandidates got = candidates(c.entrance, c.ejectiles, c.all);
    EXPECT_EQ(names(got), c.channels) << c.entrance;
    EXPECT_EQ(left_out(got), c.left) << c.entrance;
  }
}

TEST(ChannelScan, RefusesWhatIsNoEntranceOrNoEjectileOfATable) {
  std::string error;
  for (const char* bad : {"7Li(p,n)", "7Li(p,*)7Be", "7Li(,*)", "7Lx(p,*)", "7Li p"})
    EXPECT_FALSE(read_scan_entrance(bad, light_table().nuclides, error)) << bad;
  EXPECT_NE(error.find("B(A,*)"), std::string::npos) << error;
  EXPECT_FALSE(read_scan_entrance("7Lx(p,*)", light_table().nuclides, error));
  EXPECT_NE(error.find("did you mean 7Li?"), std::string::npos) << error;
  ScanCandidates c;
  EXPECT_FALSE(scan_candidates(light_table(), entrance("7Li(p,*)"), std::vector<std::string>{"pi+"}, false,
                               false, c, error));
  EXPECT_NE(error.find("pi+ is not in a mass table"), std::string::npos) << error;
  EXPECT_FALSE(scan_candidates(light_table(), entrance("7Li(p,*)"), std::vector<std::string>{"xq"}, false,
                               false, c, error));
}

// The block and rows tamsor-calc computes for the channel alone.
std::vector<ResultRow> alone(const Reaction& r, const ReactionNotation& n, double e, double level,
                             double angle, Block& b) {
  const ReactionData data{n, r, ""};
  Request req;
  req.energies = {e};
  req.angles = {angle};
  b = compute_block(data, req, 0, level, e);
  std::vector<ResultRow> rows;
  const double angles[] = {angle};
  compute_rows(data, req, b, angles, rows);
  return rows;
}

TEST(ChannelScan, LinesAreTheRowsOfEachChannelComputedAlone) {
  // Inverse kinematics: the heavy ejectiles in forward cones, two solutions each.
  const ScanCandidates c = candidates("1H(7Li,*)", {}, true);
  ScanAsk ask;
  ask.energies = {14.0, 40.0};
  ask.levels = {0.0, 0.43};
  ask.angles = {10.0};
  const ChannelScan scan = scan_channels(c.reactions, ask);
  int two = 0;
  for (const ScanLine& l : scan.lines) {
    const ScanChannel& ch = scan.channels[l.channel];
    Block b;
    const std::vector<ResultRow> rows =
        alone(c.reactions[ch.candidate], c.notations[ch.candidate], l.energy, l.level, 10.0, b);
    const std::string what = c.notations[ch.candidate].text + " at " + std::to_string(l.energy);
    EXPECT_EQ(l.q, b.ch.q) << what;
    EXPECT_EQ(l.threshold, b.threshold) << what;
    EXPECT_EQ(l.open, !b.below_threshold) << what;
    if (!l.reached) {
      EXPECT_TRUE(rows.size() == 1 && !rows[0].reached) << what;
      continue;
    }
    // The solution of the same branch.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) { return r.branch_c == l.branch; });
    ASSERT_NE(row, rows.end()) << what;
    EXPECT_EQ(l.v.t_c, row->v.t_c) << what;
    EXPECT_EQ(l.v.cm_angle_c, row->v.cm_angle_c) << what;
    EXPECT_EQ(l.v.lab_angle_c, row->v.lab_angle_c) << what;
    EXPECT_EQ(l.v.t_d, row->v.t_d) << what;
    two += l.branch == Branch::backward;
  }
  EXPECT_GT(two, 0) << "no channel with two solutions at 10 deg";
}

TEST(ChannelScan, OpensExactlyAtItsThreshold) {
  const ScanCandidates c = candidates("7Li(p,*)", {"n"}, false);
  ASSERT_EQ(c.reactions.size(), 1u);
  ScanAsk ask;
  ask.levels = {0.0, 0.429};
  const ChannelScan probe = scan_channels(c.reactions, ask);
  const double t0 = probe.channels[0].threshold;
  ask.energies = {std::nextafter(t0, 0.0), t0};
  ask.angles = {0.0};
  const ChannelScan scan = scan_channels(c.reactions, ask);
  // Per energy: the ground state, then 7Be at 0.429 MeV (closed at both).
  ASSERT_EQ(scan.lines.size(), 4u);
  EXPECT_FALSE(scan.lines[0].open);
  EXPECT_FALSE(scan.lines[1].open);
  EXPECT_TRUE(scan.lines[2].open);
  EXPECT_FALSE(scan.lines[3].open);
  EXPECT_EQ(scan_line_note(scan.lines[0]), "closed: threshold " + std::string("1.8807690353551354") + " MeV");
  // At the threshold the neutron moves with the c.m. system, along the beam.
  EXPECT_TRUE(scan.lines[2].reached);
  EXPECT_EQ(scan.lines[2].v.cm_angle_c, 0.0);
}

TEST(ChannelScan, SortsByQOrByTheEnergyOfC) {
  const ScanCandidates c = candidates("7Li(p,*)", {}, true);
  ScanAsk ask;
  ask.energies = {3.0};
  ask.levels = {0.0};
  ask.angles = {150.0};
  const ChannelScan by_q = scan_channels(c.reactions, ask);
  for (std::size_t i = 1; i < by_q.channels.size(); ++i)
    EXPECT_GE(by_q.channels[i - 1].ground.q, by_q.channels[i].ground.q);
  // Equal Q-values keep the order tried: (p,p) before (p,7Li).
  EXPECT_LT(by_q.channels[2].candidate, by_q.channels[3].candidate);
  ask.order = ScanOrder::energy_c;
  const ChannelScan by_e = scan_channels(c.reactions, ask);
  ASSERT_EQ(by_e.lines.size(), by_q.lines.size());
  std::size_t reached = 0;
  while (reached < by_e.lines.size() && by_e.lines[reached].reached) ++reached;
  ASSERT_GT(reached, 2u);
  ASSERT_LT(reached, by_e.lines.size()) << "every channel reaches 150 deg: nothing to sort last";
  for (std::size_t i = 1; i < reached; ++i) EXPECT_GE(by_e.lines[i - 1].v.t_c, by_e.lines[i].v.t_c);
  for (std::size_t i = reached; i < by_e.lines.size(); ++i) EXPECT_FALSE(by_e.lines[i].reached);
}

}  // namespace
}  // namespace tamsor::calc
