// The lists and ranges of the options, the measured points of a spectrum, and
// whole runs of the command in the process: every refusal before the first
// byte of results, and what a run leaves when an output or the input fails.
#include "calc/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <streambuf>

#include "calc/measured_points.h"
#include "calc/request.h"

namespace tamsor::calc {
namespace {

// Checks option lists, the reading of measured points and whole runs of the command, all in the
// process and through string streams or stream buffers made to fail. Small helpers turn input into
// something comparable: one expands option items to doubles, one drains a spool of points, and two
// overloads of run build an argument vector and return status, output and error text together.
// Most tests walk a table of cases and look for a part of the message, so wording around that part
// may change. A refusal must come with a status and, for a run, with an empty standard output.
std::vector<double> values_of(const std::vector<std::string>& items, RangeForm form) {
  ValueList list{"--x", {}};
  std::string error;
  EXPECT_TRUE(read_value_list(items, form, list, error)) << error;
  return list.values();
}

TEST(OptionValues, ListsAndRangesToTheDecimalsTyped) {
  struct Case {
    std::vector<std::string> items;
    RangeForm form;
    std::vector<double> want;
  };
  // A range FROM:TO:STEP ends at the last step that does not pass TO: 10:25:10 gives 10 and 20,
  // since 30 lies beyond 25. In the form FIRST:STEP:COUNT the count includes the first value, so
  // 1.9:0.01:3 ends at 1.92 and 5:0.5:1 is 5 alone. Commas inside an item and separate items give
  // one list in the order typed, unsorted, as 5,0:2:1 shows.
  const Case cases[] = {
      {{"0,10,20"}, RangeForm::from_to_step, {0, 10, 20}},
      {{"0", "5.5", "+7"}, RangeForm::from_to_step, {0, 5.5, 7}},
      {{"0:60:10"}, RangeForm::from_to_step, {0, 10, 20, 30, 40, 50, 60}},
      // FROM + i STEP to the most decimals of FROM and STEP: 0.3, not 0.30000000000000004.
      {{"0:1:0.1"}, RangeForm::from_to_step, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      {{"0.05:0.35:0.1"}, RangeForm::from_to_step, {0.05, 0.15, 0.25, 0.35}},
      {{"10:25:10"}, RangeForm::from_to_step, {10, 20}},
      {{"5,0:2:1"}, RangeForm::from_to_step, {5, 0, 1, 2}},
      {{"1.9:0.01:3"}, RangeForm::first_step_count, {1.9, 1.91, 1.92}},
      {{"0.1:0.1:8"}, RangeForm::first_step_count, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}},
      {{"5:0.5:1"}, RangeForm::first_step_count, {5}},
      // In exponent form the decimals are those the exponent gives: 1.5e-3 has 4.
      {{"0:1.5e-3:3"}, RangeForm::first_step_count, {0, 0.0015, 0.003}},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = values_of(c.items, c.form);
    EXPECT_EQ(got, c.want) << c.items[0];  // bit for bit: the double of the decimal text
  }
}

TEST(OptionValues, WhatIsNoValueIsNamed) {
  // Each pair is one item and a part of the message it must give. The first four fail as single
  // numbers; the others hold a colon and are judged as ranges, first by the number of parts, then
  // by order and step.
  const std::pair<std::string, std::string> cases[] = {
      {"1O", "'1O' is not a number"},
      {"", "'' is not a number"},
      {"nan", "'nan' is not a number"},
      {"1e999", "'1e999' is not a number"},
      {"0:10", "'0:10' is not a range FROM:TO:STEP"},
      {"10:0:1", "needs FROM <= TO and a STEP above 0"},
      {"0:10:0", "needs FROM <= TO and a STEP above 0"},
  };
  for (const auto& [item, message] : cases) {
    // A fresh list for each case, so no case sees what an earlier one left.
    ValueList list{"--x", {}};
    std::string error;
    EXPECT_FALSE(read_value_list({item}, RangeForm::from_to_step, list, error)) << item;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  ValueList list{"--x", {}};
  std::string error;
  EXPECT_FALSE(read_value_list({"1:1:2.5"}, RangeForm::first_step_count, list, error));
  EXPECT_NE(error.find("count of '1:1:2.5' must be a whole number"), std::string::npos) << error;
  // A count beyond any integer is counted, not made: the limit is the validation's.
  ASSERT_TRUE(read_value_list({"0:1e-300:1", "1:1:1e300"}, RangeForm::first_step_count, list, error));
  // Only the count is asked for here: calling values() would have to make 1e300 numbers. No
  // integer type holds that count, so the comparison is one of doubles, in which 1 + 1e300 rounds
  // to 1e300.
  EXPECT_EQ(list.count(), 1 + 1e300);
}

// A standard input that fails after `good` bytes, as a disk or a pipe can.
class FailingInput : public std::streambuf {
 public:
  // The failure comes when a read is tried at offset `good`. With `good` equal to the length of
  // the text the read still fails instead of ending; only a larger value lets the text end
  // normally.
  FailingInput(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

 protected:
  // Hands out one character per call through a get area of length one, so the failure falls on an
  // exact byte and not on the edge of a larger buffer. The standard stream functions catch the
  // exception and set badbit, which is how a reader can tell it from an end of file.
  int_type underflow() override {
    if (at_ >= good_) throw std::ios_base::failure("read error");
    if (at_ >= text_.size()) return traits_type::eof();
    setg(&text_[at_], &text_[at_], &text_[at_] + 1);
    ++at_;
    // The character is returned but not consumed, as underflow requires; at_ already points to the
    // next one, hence the minus 1. The conversion keeps a byte above 127 from being taken for the
    // end of file.
    return traits_type::to_int_type(text_[at_ - 1]);
  }

 private:
  std::string text_;
  std::size_t good_, at_ = 0;
};

// Reads the spool from its start, in pieces of at most 16 points, until a piece of 0 marks the
// end. Only the first n entries of a piece are new, so only these are copied; the rest of the
// buffer may still hold points of the piece before.
std::vector<PointPair> all_points(PointSpool& spool) {
  std::vector<PointPair> got(16), out;
  EXPECT_TRUE(spool.rewind());
  for (std::size_t n; (n = spool.next(got)) > 0;) out.insert(out.end(), got.begin(), got.begin() + n);
  return out;
}

TEST(MeasuredPoints, HeaderCommentsSeparatorsAndEveryRefusal) {
  {
    // One input with every form that is accepted: a header line, a CR before LF, a comment, an
    // empty line, then a comma, a blank and a semicolon as separators, the last with quoted
    // numbers. Just three points must remain.
    std::istringstream in("lab angle (deg),kinetic energy (MeV)\r\n# run 17\n\n30,5.2\n35 4.9\n\"40\";\"4.5\"\n");
    PointSpool spool;
    std::string error;
    ASSERT_TRUE(spool.open(error)) << error;
    // An empty optional means success here; a value would be the refusal.
    EXPECT_FALSE(read_points(in, 100, spool));
    const std::vector<PointPair> want = {{30, 5.2}, {35, 4.9}, {40, 4.5}};
    EXPECT_EQ(all_points(spool), want);
  }
  struct Case {
    std::string input;
    double limit;
    int status;
    std::string message;
  };
  // Status 1 stands for input that does not read or has no points, status 2 for more points than
  // the limit allows. In the last case the limit is 2, so the third line is the one too many.
  const Case cases[] = {
      {"30,5.2\n35,x\n", 100, 1,
       "standard input, line 2: '35,x' is not a lab angle (deg) and a kinetic energy (MeV) of C"},
      {"30,5.2,1\n", 100, 1, "line 1: '30,5.2,1' is not a lab angle"},
      {"# nothing measured\n\n", 100, 1, "no measured points on standard input"},
      {"30,5\n190,5\n", 100, 1, "standard input, line 2: the lab angle: an angle must lie between 0 and 180"},
      {"30,-1\n", 100, 1, "line 1: the kinetic energy must not be negative (-1)"},
      {"30,1e300\n", 100, 1, "line 1: the kinetic energy must not exceed 1e+100 MeV"},
      {"30,1\n31,1\n32,1\n", 2, 2, "standard input has more than 2 measured points"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    PointSpool spool;
    std::string error;
    ASSERT_TRUE(spool.open(error));
    const std::optional<Refusal> r = read_points(in, c.limit, spool);
    // Must stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(r) << c.input;
    EXPECT_EQ(r->status, c.status) << c.input;
    EXPECT_NE(r->message.find(c.message), std::string::npos) << r->message;
  }
}

// A run of the command in the process: status, standard output, standard error.
struct CalcOutcome {
  int status;
  std::string out, err;
};
// The program name goes in first because options start at the second argument. The pointers are
// taken only after that insertion and point into the strings of args, which must stay unchanged
// until run_calc returns.
CalcOutcome run(std::vector<std::string> args, std::istream& in) {
  args.insert(args.begin(), "tamsor-calc");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = run_calc(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}
CalcOutcome run(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  return run(std::move(args), in);
}

TEST(CalcRun, ARequestThatCannotRunIsRefusedBeforeAnyResult) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string r = "12C(d,p)13C";
  // Two kinds of limit can be followed by hand. Values: 1:1e308:3 ends at 1 + 2 x 1e308, which is
  // inf as a double, and 1:-1e99:30 ends at 1 - 29 x 1e99 = -2.9e100, refused for its magnitude.
  // Sizes: 0:180:0.01 has 18001 angles, both ends included, and 1000 energies make 18001000 rows;
  // 11 levels x 20 energies x 1800001 angles make 396000220. The product must be refused even
  // where each list alone is within the limit.
  const Case cases[] = {
      // One rule for every charge state.
      {{"p(p,p)p", "--energy", "5", "--charge-c", "0"}, 2,
       "--charge-c: p is charged (Z = 1): a charge state of 0 bends nothing; its only charge state is 1"},
      {{"p(p,p)p", "--energy", "5", "--charge-c", "2"}, 2, "--charge-c: p (Z = 1) has no charge state 2; its only charge state is 1"},
      {{r, "--energy", "5", "--charge-d", "7"}, 2, "--charge-d: 13C (Z = 6) has no charge state 7; its charge states are 1 to 6"},
      {{r, "--energy", "5", "--charge-d", "-1"}, 2, "--charge-d: 13C (Z = 6) has no charge state -1"},
      {{"7Li(p,n)7Be", "--energy", "2", "--charge-c", "0"}, 2, "--charge-c: n is neutral: it has no charge state"},
      // Both outputs on the standard output; an option name as a value.
      {{r, "--energy", "5", "--csv", "-", "--json"}, 2, "--csv - and --json both write to the standard output"},
      {{r, "--energy", "5", "--csv", "--json"}, 2, "--csv: '--json' is an option, not a value"},
      {{r, "--energy", "5", "--table", "--atomic"}, 2, "--table: '--atomic' is an option, not a value"},
      {{r, "--energy", "5", "--particle-file", "--csv"}, 2, "--particle-file: '--csv' is an option"},
      // Energies, steps and flight paths whose kinematics would overflow.
      {{r, "--energy", "1.4e154"}, 2, "--energy: the projectile energy must not exceed 1e+100 MeV (1.4e+154)"},
      {{r, "--energy", "1:1e308:3"}, 2, "--energy: '1:1e308:3' reaches inf: the projectile energy must not exceed 1e+100 MeV"},
      {{r, "--energy", "1:-1e99:30"}, 2, "reaches -2.9e+100: the projectile energy must not exceed 1e+100 MeV"},
      {{r, "--energy-per-u", "--energy", "6e99"}, 2, "must not exceed 1e+100 MeV (1.2e+100 MeV with --energy-per-u)"},
      {{r, "--energy", "5", "--level", "1e300"}, 2, "--level: an excitation energy must not exceed 1e+100 MeV"},
      {{r, "--energy", "5", "--flight-path", "1.7e308"}, 2, "--flight-path: the flight path must be above 0 m and at most 1e+100 m"},
      {{r, "--energy", "5", "--flight-path", "0"}, 2, "--flight-path: the flight path must be above 0 m"},
      // The size of the whole request, with its count.
      {{r, "--energy", "1:1:1000", "--lab", "0:180:0.01"}, 2,
       "the request asks for 18001000 rows (1 level of C x 1 level of D x 1000 energies x 18001 angles), more than "
       "the limit of 10000000"},
      {{r, "--energy", "1:1:1e300"}, 2, "--energy gives 1e+300 values, more than the limit of 10000000"},
      {{r, "--energy", "5", "--lab", "0:180:1e-300"}, 2, "--lab gives 1.8000000000018e+302 values, more than the limit of 10000000"},
      {{r, "--energy", "1:1:20", "--level", "0:10:1", "--lab", "0:180:0.0001"}, 2,
       "the request asks for 396000220 rows (1 level of C x 11 levels of D x 20 energies x 1800001 angles)"},
      {{r, "--energy", "1:1:2", "--missing-mass", "--angle", "0:180:0.00003", "--kinetic", "0:180:0.00003"}, 2,
       "the request asks for 12000002 measured-point rows (1 level of C x 2 energies x 6000001 points)"},
  };
  for (const Case& c : cases) {
    const CalcOutcome got = run(c.args);
    // Every case needs at least three arguments, since the third is printed to tell the cases
    // apart.
    EXPECT_EQ(got.status, c.status) << c.args[2] << " " << got.err;
    EXPECT_EQ(got.out, "") << c.message;
    EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
  }
}

// Whether a text holds a number that is not finite: "inf", "-inf", "nan" as a word.
bool has_non_finite(const std::string& text) {
  // The letters on either side are excluded so that the word "infinite" in a reason does not count
  // as a number, while "-inf," or a cell holding just "nan" does.
  static const std::regex word("(^|[^A-Za-z])-?(inf|nan)([^A-Za-z]|$)");
  return std::regex_search(text, word);
}

TEST(CalcRun, ValuesUndefinedAtOnePointAreEmptyCellsWithTheirReason) {
  // Elastic scattering at a beam energy of 0: C and D at rest in the c.m.
  // system, no Jacobian; the Rutherford cross section diverges.
  CalcOutcome got = run({"12C(d,d)12C", "--energy", "0", "--lab", "0", "--rutherford", "--flight-path", "1", "--json"});
  // Undefined values at a point do not make the run fail: the status stays 0 and the reason stands
  // in the output.
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_FALSE(has_non_finite(got.out)) << got.out;
  EXPECT_NE(got.out.find("\"jacobian_c\": null"), std::string::npos) << got.out;
  EXPECT_NE(got.out.find("C and D at rest in the laboratory: no direction, no Jacobian"), std::string::npos);
  EXPECT_NE(got.out.find("Rutherford c.m. cross section infinite (no relative motion of A and B)"), std::string::npos);
  EXPECT_NE(got.out.find("\"tof_c\": null"), std::string::npos);
  // The table's head: no Sommerfeld parameter without relative motion, no
  // Lorentz factor of a photon.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"197Au(a,a)", "--energy", "0", "--lab", "0,90", "--rutherford"}, {"12C(p,g)13N", "--energy", "5"}}) {
    got = run(args);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_FALSE(has_non_finite(got.out)) << got.out;
  }
  // At c.m. angle 0 of a moving beam the cross section diverges too.
  got = run({"197Au(a,a)", "--energy", "20", "--cm", "0,90", "--rutherford", "--csv", "-"});
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_FALSE(has_non_finite(got.out)) << got.out;
  EXPECT_NE(got.out.find("Rutherford c.m. cross section infinite (c.m. angle 0)"), std::string::npos);
}

TEST(CalcRun, AReadErrorOnTheStandardInputGivesNoResults) {
  std::string points = "angle,kinetic\n";
  for (int i = 0; i < 20000; ++i) points += "100," + std::to_string(5 + i % 7) + "\n";
  FailingInput failing(points, points.size() / 2);
  std::istream in(&failing);
  const CalcOutcome got = run({"2H(132Sn,p)133Sn", "--energy", "1320", "--missing-mass", "--csv", "-"}, in);
  EXPECT_EQ(got.status, 1);
  // The points before the failure are valid, yet none may show up in the output: results can start
  // only once the input has been read to its end.
  EXPECT_EQ(got.out, "");
  EXPECT_NE(got.err.find("cannot read the standard input (at line 10"), std::string::npos) << got.err;
}

TEST(CalcRun, MeasuredPointsBeyondOnePieceComeOutWhole) {
  std::string points;
  for (int i = 0; i < 10000; ++i) points += "100," + std::to_string(5 + (i % 7) * 0.1) + "\n";
  const CalcOutcome got = run({"2H(132Sn,p)133Sn", "--energy", "1320,1330", "--missing-mass", "--csv", "-"}, points);
  ASSERT_EQ(got.status, 0) << got.err;
  // One header line, then every point once for each of the two energies: 20001 line ends. A piece
  // lost or repeated changes the number.
  EXPECT_EQ(std::count(got.out.begin(), got.out.end(), '\n'), 1 + 2 * 10000);
}

// A standard output that fails, as /dev/full does.
class FullOutput : public std::streambuf {
 protected:
  // Both ways of writing fail, single characters through overflow and strings through xsputn, and
  // the stream then sets badbit. A flush alone would still succeed, because sync keeps its
  // default, so the failure has to be found in the state of the stream.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CalcRun, AFailedWriteOfTheStandardOutputEndsWithStatus1) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"--version"}, {"12C(d,p)13C", "--energy", "5", "--lab", "0:180:1"}}) {
    // The arguments are built here because run always collects the output in a string, which
    // cannot fail in this way.
    std::vector<const char*> argv{"tamsor-calc"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    FullOutput full;
    std::ostream out(&full);
    std::istringstream in;
    std::ostringstream err;
    EXPECT_EQ(run_calc(static_cast<int>(argv.size()), argv.data(), in, out, err), 1) << args[0];
    // Compared as a whole, so a second message or a partial one fails the test too.
    EXPECT_EQ(err.str(), "tamsor-calc: cannot write the standard output\n") << args[0];
  }
}

TEST(CalcRun, AnOutputThatCannotBeOpenedLeavesNothingAnywhere) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tamsor-calc-request-test";
  // Clears what an interrupted earlier run may have left; the listing below expects exactly one
  // entry.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder");
  // Two ways in which opening fails: the target is itself a directory, or its parent does not
  // exist. The reasons are the system's own error texts.
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "folder").string(), "Is a directory"},
      {(dir / "no" / "x.csv").string(), "No such file or directory"},
  };
  for (const auto& [target, reason] : cases) {
    const CalcOutcome got = run({"12C(d,p)13C", "--energy", "5", "--lab", "10", "--json", "--csv", target});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "") << "the JSON must not go out before the CSV is open";
    EXPECT_EQ(got.err, "tamsor-calc: cannot write '" + target + "': " + reason + "\n");
  }
  std::vector<std::string> left;
  // Walks all levels, so a partly written file, or a parent directory created for the second
  // target, would appear in the list.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"folder"});
  // A good run writes both, the CSV under its name only.
  const std::string target = (dir / "out.csv").string();
  const CalcOutcome got = run({"12C(d,p)13C", "--energy", "5", "--lab", "10", "--json", "--csv", target});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_NE(got.out.find("\"blocks\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target + ".part"));
  // Reached after failed checks as well, since this test uses only checks that let it go on.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tamsor::calc
