#include "export/results_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <streambuf>
#include <sstream>
#include <vector>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

using test_support::fixture;
using test_support::slurp;

struct FieldCase {
  const char* columns;
  Field::Kind kind;
  const char* exported;
  double value;  // NaN: expect NaN
};

TEST(ResultsField, ReadsEveryFormTheTablesUse) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::vector<FieldCase> cases = {
      {"  8.30000", Field::Kind::number, "8.30000", 8.3},
      {"    -1.6444200", Field::Kind::number, "-1.6444200", -1.64442},
      {"  .2500", Field::Kind::number, ".2500", 0.25},           // no room for the zero
      {" -.2500", Field::Kind::number, "-.2500", -0.25},
      {" 8.673E-02", Field::Kind::number, "8.673E-02", 8.673e-2},
      {"-5.4330E+00", Field::Kind::number, "-5.4330E+00", -5.433},
      {" 1.000E+04", Field::Kind::number, "1.000E+04", 1e4},
      {" 1.000-120", Field::Kind::number, "1.000E-120", 1e-120},  // letter left out
      {"-1.0000-120", Field::Kind::number, "-1.0000E-120", -1e-120},
      {" 2.500+150", Field::Kind::number, "2.500E+150", 2.5e150},
      // A fixed field too narrow for its value: fewer decimals, else the
      // exponent form of the field's width with w - 7 decimals.
      {"1166.5720", Field::Kind::number, "1166.5720", 1166.572},        // fixed 9.5
      {"-1166.572000", Field::Kind::number, "-1166.572000", -1166.572},  // fixed 12.7
      {" 1.00E+09", Field::Kind::number, "1.00E+09", 1e9},               // fixed 9.5
      {"-1.0E+09", Field::Kind::number, "-1.0E+09", -1e9},               // fixed 8.5
      {"       NaN", Field::Kind::non_finite, "NaN", nan},
      {"   Infinity", Field::Kind::non_finite, "Infinity", inf},
      {" -Infinity", Field::Kind::non_finite, "-Infinity", -inf},
      {"  -Inf", Field::Kind::non_finite, "-Inf", -inf},
      {"   Inf", Field::Kind::non_finite, "Inf", inf},
      {"**********", Field::Kind::asterisks, "", nan},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.columns);
    std::optional<Field> f = read_field(c.columns);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->export_text(), c.exported);
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(f->value));
    else EXPECT_DOUBLE_EQ(f->value, c.value);
  }
}

TEST(ResultsField, RefusesWhatTheTablesNeverHold) {
  for (const char* columns : {"", "      ", " 5.5l6E-02", "  8.3 000", "8.30000  ", "    12",
                              " 1.000E+0x", " 1.000-12", "1.000+1200", "  -", "  .", " ***.**",
                              "1.0E", " 1.000E-1234", "  NaNa", " 0x1.8p3"}) {
    SCOPED_TRACE(columns);
    EXPECT_FALSE(read_field(columns).has_value());
  }
}

TEST(ResultsFile, ReadsBlocksOfLevelsConesHighEnergiesAndOverflows) {
  std::istringstream in(slurp(fixture("several_blocks.txt")));
  ResultsFile r;
  ReadError e;
  ASSERT_TRUE(read_results(in, r, e)) << e.line << ": " << e.message;
  ASSERT_EQ(r.blocks.size(), 6u);
  const std::vector<std::size_t> rows = {4, 2, 2, 0, 2, 4};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(r.blocks[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(r.blocks[i].rows.size(), rows[i]) << "block " << i + 1;
  }
  const Block& cone = r.blocks[0];
  EXPECT_EQ(cone.title, "7Li(  1H ,  1 n)  7Be     2012 nuclear masses,");
  EXPECT_EQ(cone.first_line, 5);
  EXPECT_FALSE(cone.level_energy.has_value());
  EXPECT_DOUBLE_EQ(cone.rest_energy[3].value, 6534.1838298);
  EXPECT_DOUBLE_EQ(cone.mass_u[1].value, 7.014357915);
  EXPECT_DOUBLE_EQ(cone.invariant_s.value, 5.585718e7);
  EXPECT_DOUBLE_EQ(cone.d_cm_beta_gamma.value, 0.0008);
  // Touching fields part at their columns.
  EXPECT_EQ(cone.rows[2].kin_energy_c.printed, "2.705E-03");
  EXPECT_EQ(cone.rows[2].jacobian_c.printed, "-5.4330E+00");
  EXPECT_EQ(cone.rows[2].line, 24);

  // D at rest: the row ends before the Jacobian of D.
  EXPECT_FALSE(r.blocks[1].rows[0].jacobian_d.has_value());
  EXPECT_TRUE(r.blocks[1].rows[1].jacobian_d.has_value());
  ASSERT_TRUE(r.blocks[2].level_energy.has_value());
  EXPECT_EQ(r.blocks[2].level_energy->printed, "4.43900");
  EXPECT_EQ(r.blocks[4].lab_energy.printed, "1.000E+04");
  EXPECT_EQ(r.blocks[4].lab_momentum.printed, "1.0898E+04");

  // Asterisks in exported fields are reported by block and row.
  ASSERT_EQ(r.warnings.size(), 3u);
  EXPECT_EQ(r.warnings[0].line, 104);
  EXPECT_NE(r.warnings[0].message.find("block 6, head: Q-value"), std::string::npos);
  EXPECT_EQ(r.warnings[1].line, 119);
  EXPECT_NE(r.warnings[1].message.find("block 6, row 1: kinetic energy of D"), std::string::npos);
  EXPECT_EQ(r.warnings[2].line, 120);
  EXPECT_NE(r.warnings[2].message.find("block 6, row 2: lab angle of D"), std::string::npos);
}

// A block written with the fixed fields that give up decimals: Q = -1166.572
// (the 1166.572 MeV level of 12C) in fixed 12.7, the level record touching its
// literal, the exponent form of the incident energy, and (by hand) a kinetic
// energy of D of 1857610.46 in fixed 10.3 touching the lab angle before it.
TEST(ResultsFile, ReadsFixedFieldsWrittenWithFewerDecimals) {
  ResultsFile r = test_support::read_fixture("narrow_fields.txt");
  ASSERT_EQ(r.blocks.size(), 1u);
  const Block& b = r.blocks[0];
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(b.q_value.printed, "-1166.572000");
  EXPECT_DOUBLE_EQ(b.q_value.value, -1166.572);
  ASSERT_TRUE(b.level_energy.has_value());
  EXPECT_EQ(b.level_energy->printed, "1166.57200");
  EXPECT_EQ(b.lab_energy.printed, "1.000E+04");
  EXPECT_EQ(b.rest_energy[3].printed, "12341.4357674");
  ASSERT_EQ(b.rows.size(), 3u);
  EXPECT_EQ(b.rows[1].lab_angle_d.printed, "46.00");
  EXPECT_EQ(b.rows[1].kin_energy_d.printed, "1857610.46");
  EXPECT_DOUBLE_EQ(b.rows[1].kin_energy_d.value, 1857610.46);
  ASSERT_TRUE(b.rows[1].jacobian_d.has_value());
  EXPECT_EQ(b.rows[1].jacobian_d->printed, "2.824E-01");
}

TEST(ResultsFile, ReadsCrLfLinesAndAnEmptyTable) {
  std::string text = slurp(fixture("several_blocks.txt"));
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::istringstream in(crlf);
  ResultsFile r;
  ReadError e;
  ASSERT_TRUE(read_results(in, r, e)) << e.line << ": " << e.message;
  EXPECT_EQ(r.blocks.size(), 6u);

  std::istringstream header_only(
      "  Units of output data:\n  Energy (MeV)\n  Angle (degree)\n  Mass (MeV and/or amu)\n");
  ASSERT_TRUE(read_results(header_only, r, e));
  EXPECT_TRUE(r.blocks.empty());
}

// A change to one line of the good fixture, and the error it must give.
struct Damage {
  const char* what;
  int line;              // line to change (1-based); 0: cut the file after `keep` lines
  const char* replace;   // new content of the line, or nullptr to delete it
  int keep;
  int error_line;
  const char* message;   // part of the message
};

std::string damaged(const Damage& d) {
  std::istringstream in(slurp(fixture("several_blocks.txt")));
  std::string line, out;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (d.line == 0 && n > d.keep) break;
    if (n == d.line) {
      if (d.replace == nullptr) continue;
      line = d.replace;
    }
    out += line + "\n";
  }
  return out;
}

TEST(ResultsFile, NamesTheLineOfWhatIsMalformed) {
  const std::vector<Damage> cases = {
      {"file cut within a head", 0, nullptr, 14, 15, "block 1 is cut short"},
      {"file cut after the opening empty record", 0, nullptr, 102, 103,
       "block 6 is cut short: the file ends where the title record was expected"},
      {"letters in a number column", 23,
       "  75.60   30.00 5.5l6E-02 1.8643E-01    5.71     0.200-1.593E-03", 0, 23,
       "block 1, row 2: kinetic energy of C \" 5.5l6E-02\" (columns 16-25) is not a number"},
      {"letters in the Q-value", 7,
       " rest masses  incident    938.2720484(  1.007276469) calculated Q=  -1.644420O", 0, 7,
       "block 1, head: Q-value"},
      {"row cut short", 43, "   0.00    0.00   8.30000 8.5001E-01   90.0", 0, 43,
       "block 2, row 1: a result row has 54 characters (D at rest) or 64, this one has 43"},
      {"row with a character too many", 44,
       "  21.66   20.00   8.21599 8.5838E-01   79.17     0.084 1.331E+001", 0, 44,
       "this one has 65"},
      {"missing empty record between blocks", 26, nullptr, 0, 26,
       "block 1, row 5: a result row has"},
      {"wrong literal in a head record", 9,
       "          (outgoing) X    939.5653781(  1.008664915)", 0, 9,
       "should have \"          (outgoing) C\" at column 1"},
      {"unit of the mass in the title record", 6,
       "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses,   uses 931.49406 MeV/u", 0, 6,
       "should have \" MeV/amu\" at column 68"},
      {"text after a record", 11,
       " incident lab energy    1.9000    incident lab momentum     59.7415 MeV/c", 0, 11,
       "unexpected text after the incident energy record, from column 68"},
      {"letters in the level energy", 51, " particle D is in excited state of energy   4.439OO",
       0, 51, "block 3, head: level energy of D"},
      {"not a results file", 1, " Log of responses: ", 0, 1, "not a results file of tamsor"},
      {"missing column heading", 20, nullptr, 0, 20, "second column heading should have"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::istringstream in(damaged(d));
    ResultsFile r;
    ReadError e;
    ASSERT_FALSE(read_results(in, r, e));
    EXPECT_EQ(e.line, d.error_line);
    EXPECT_NE(e.message.find(d.message), std::string::npos) << e.message;
  }
}

// A file cut short at its end: refused where the cut can be told, read as it
// stands where it cannot (a cut right after a row).
TEST(ResultsFile, CutAtTheEndIsRefusedWhereItCanBeTold) {
  const std::string whole = slurp(fixture("several_blocks.txt"));
  const std::string heads = "  angle   angle    energy     factor   angle    energy    factor\n";
  const std::size_t rows = whole.rfind(heads) + heads.size();  // the last block's rows
  const std::size_t after_first_row = whole.find('\n', rows) + 1;
  struct Case {
    const char* what;
    std::size_t keep;     // bytes kept
    const char* message;  // part of the message, nullptr: read
  } cases[] = {
      {"the last line end missing", whole.size() - 1, "ends inside a line, without its line end"},
      // What is left of the row reads as a row of D at rest but for its line end.
      {"inside the last row", whole.size() - 10, "ends inside a line, without its line end"},
      {"after the column headings", rows, "block 6 is cut short: the file ends after its column headings"},
      {"right after a row: not to be told", after_first_row, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(whole.substr(0, c.keep));
    ResultsFile r;
    ReadError e;
    const bool read = read_results(in, r, e);
    if (!c.message) {
      ASSERT_TRUE(read) << e.message;
      EXPECT_EQ(r.blocks.back().rows.size(), 1u);
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
  }
}


// A source that never ends, as /dev/zero is: `prefix`, then `fill` without
// end; counts the bytes handed out.
class EndlessSource : public std::streambuf {
 public:
  EndlessSource(std::string prefix, char fill) : prefix_(std::move(prefix)), fill_(fill) {}
  std::size_t handed_out = 0;

 protected:
  int_type underflow() override {
    if (!prefix_done_) {
      prefix_done_ = true;
      if (!prefix_.empty()) return hand_out(prefix_.data(), prefix_.size());
    }
    if (chunk_.empty()) chunk_.assign(4096, fill_);
    return hand_out(chunk_.data(), chunk_.size());
  }

 private:
  int_type hand_out(char* p, std::size_t n) {
    setg(p, p, p + n);
    handed_out += n;
    return traits_type::to_int_type(*p);
  }
  std::string prefix_, chunk_;
  char fill_;
  bool prefix_done_ = false;
};

// No line is read beyond the longest record (78 characters, the title record)
// and its CR: a device that never ends its line, or a line made long, is
// refused at that line with the bytes read bounded.
TEST(ResultsFile, ReadsNoLineBeyondTheLongestRecord) {
  EXPECT_EQ(max_line_length(), 79u);
  const std::string whole = slurp(fixture("several_blocks.txt"));
  const std::string header = whole.substr(0, whole.find("\n\n") + 1);
  const std::size_t row = whole.find("\n   0.00    0.00 8.673E-02") + 1;  // block 1, row 1
  const std::size_t row_end = whole.find('\n', row);
  struct Case {
    const char* what;
    std::string prefix;
    char fill;
    int error_line;
  } cases[] = {
      {"zero bytes from the first line on", "", '\0', 1},
      {"blanks without end after a row", whole.substr(0, row_end + 1) + "  75.60   30.00", ' ', 0},
      {"a header and then one endless line", header, 'x', 5},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndlessSource source(c.prefix, c.fill);
    std::istream in(&source);
    ResultsFile r;
    ReadError e;
    ASSERT_FALSE(read_results(in, r, e));
    const int lines_before = static_cast<int>(std::count(c.prefix.begin(), c.prefix.end(), '\n'));
    EXPECT_EQ(e.line, c.error_line != 0 ? c.error_line : lines_before + 1);
    EXPECT_NE(e.message.find("a line of more than 79 characters"), std::string::npos) << e.message;
    EXPECT_LE(source.handed_out, c.prefix.size() + 2 * 4096);
  }

  // A row with blanks added up to the longest line still reads (its
  // trailing blanks are no text), one more is refused.
  const std::size_t length = row_end - row;
  for (std::size_t added : {max_line_length() - length, max_line_length() - length + 1}) {
    SCOPED_TRACE(added);
    std::istringstream in(whole.substr(0, row_end) + std::string(added, ' ') + whole.substr(row_end));
    ResultsFile r;
    ReadError e;
    EXPECT_EQ(read_results(in, r, e), length + added <= max_line_length()) << e.message;
  }
}

}  // namespace
}  // namespace tamsor::xport
