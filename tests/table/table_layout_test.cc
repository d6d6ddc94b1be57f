// The check of a mass table as tamsor reads it, and the 2020 layout re-fitted
// into the 2012 one, on small invented tables.
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamsor::table {
namespace {

// Opened in binary mode so that the bytes arrive unchanged, line ends included; the byte-for-byte
// comparison below relies on that. A file that cannot be opened comes back as an empty string,
// with no failure raised here.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TAMSOR_TABLE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Copies each piece from split_lines into a string of its own. The callers often pass a temporary,
// as in lines_of(fixture(...)), so views into it would dangle once the statement ends; owned lines
// can also be edited.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::string_view l : split_lines(bytes)) lines.emplace_back(l);
  return lines;
}

// The last line gets `end` too, so a joined table finishes with a line end; an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

// Line `n` (1-based) with the text from column `column` on replaced by `text`.
std::string with_columns(std::vector<std::string> lines, int n, int column,
                         const std::string& text) {
  // `lines` was taken by value, so the edit stays in this copy and a caller can damage the same
  // table again and again. `n` must lie between 1 and the number of lines, as nothing checks it.
  std::string& l = lines[n - 1];
  // A line too short for the text is first filled with blanks, since replace() throws when it
  // starts past the end. Fifteen characters at column 130 need 129 + 15 = 144 columns, which is
  // how the overlong line below is made.
  if (static_cast<int>(l.size()) < column - 1 + static_cast<int>(text.size()))
    l.resize(column - 1 + text.size(), ' ');
  // As many characters go out as come in, so the columns to the right of the text keep their
  // places.
  l.replace(column - 1, text.size(), text);
  return joined(lines);
}

// The invented 2020 table against its 2012 lines typed by hand: six-decimal
// values rounded to five (ties away from zero, a carry through -123.999995 and
// through the leading zeros of the atomic mass), estimates, '*', negative values.
TEST(ConvertTable, InventedTableOfThe2020LayoutGivesTheHandTyped2012Lines) {
  std::string out;
  Layout layout;
  TableError error;
  ASSERT_TRUE(convert_table(fixture("invented_2020.txt"), out, layout, error))
      << "line " << error.line << ": " << error.reason;
  EXPECT_EQ(layout, Layout::ame2020);
  std::vector<std::string> got = lines_of(out),
                           expected = lines_of(fixture("invented_2020_in_2012_layout.dat"));
  // Fatal, because the loop indexes both lists by the size of `got`.
  ASSERT_EQ(got.size(), expected.size()) << "39 header lines and five nuclides";
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
  // Offset 15, length 4 is columns 16-19, the same place where other tests below spoil the year.
  EXPECT_EQ(got[7].substr(15, 4), "2020") << "line 8 keeps the 2020 publication line";

  // The same table with CR LF line ends converts to the same lines.
  std::string crlf;
  ASSERT_TRUE(convert_table(joined(lines_of(fixture("invented_2020.txt")), "\r\n"), crlf,
                            layout, error));
  EXPECT_EQ(crlf, out);
}

TEST(ConvertTable, TableInThe2012LayoutIsWrittenByteForByte) {
  std::string table = fixture("invented_2020_in_2012_layout.dat");
  // Runs once with the fixture's own bytes and once with CR LF. Here the line ends must survive,
  // whereas a converted 2020 table comes out the same whichever line ends it had.
  for (const std::string& input : {table, joined(lines_of(table), "\r\n")}) {
    std::string out;
    Layout layout;
    TableError error;
    ASSERT_TRUE(convert_table(input, out, layout, error)) << error.reason;
    EXPECT_EQ(layout, Layout::ame2012);
    EXPECT_EQ(out, input);
  }
}

// A damaged line of the 2020 table: the line and the reason are reported.
TEST(ConvertTable, DamagedLinesOfThe2020LayoutAreRefusedWithLineAndReason) {
  std::vector<std::string> lines = lines_of(fixture("invented_2020.txt"));
  // Each case overwrites one stretch of an otherwise good table, and `reason` is a part of the
  // message, not the whole. In the one-column-off case, two blanks and four digits from column 29
  // put the point in column 35.
  struct Case {
    const char* what;
    int line, column;
    std::string text, reason;
  } cases[] = {
      {"letter in the mass excess", 40, 29, "   10o0.5     ", "mass excess in columns 29-42"},
      {"point one column off", 37, 29, "  8000.1234567", "has its point in column 35, not in column 36"},
      {"no point at all", 38, 29, "    -123999995", "has no decimal point or '#'"},
      {"blank mass excess", 39, 29, "              ", "mass excess in columns 29-42"},
      {"'*' for the mass excess", 39, 29, "      *       ", "neither a number nor an estimate"},
      {"letters for Z", 41, 10, "   Li", "Z in columns 10-14 (\"   Li\")"},
      {"A with a blank after it", 41, 15, "  4 ", "A in columns 15-19"},
      {"nuclides out of order", 40, 10, "    0", "Z=0 A=3 follows Z=1 A=3"},
      {"a 2012 line among 2020 lines", 38, 68, "x", "column 68"},
      {"a line longer than 135 columns", 41, 130, "  227.733     9", "more than the 135"},
      {"binding energy too wide to round into its column", 38, 55, "9999999.99999",
       "binding energy per nucleon in columns 55-67"},
  };
  for (const Case& c : cases) {
    std::string out;
    Layout layout;
    TableError error;
    EXPECT_FALSE(convert_table(with_columns(lines, c.line, c.column, c.text), out, layout, error))
        << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.reason;
  }
}

TEST(ConvertTable, TableOfNeitherLayoutIsRefused) {
  std::vector<std::string> lines = lines_of(fixture("invented_2020.txt"));
  std::vector<std::string> shifted = lines;
  shifted.insert(shifted.begin() + 20, "   one more header line");
  std::string out;
  Layout layout;
  TableError error;
  EXPECT_FALSE(convert_table(joined(shifted), out, layout, error));
  EXPECT_EQ(error.line, 38);
  EXPECT_NE(error.reason.find("39 header lines"), std::string::npos) << error.reason;

  // The first 30 lines are all header, so the table ends before a nuclide is met.
  EXPECT_FALSE(convert_table(joined({lines.begin(), lines.begin() + 30}), out, layout, error));
  EXPECT_NE(error.reason.find("no nuclide line"), std::string::npos) << error.reason;

  // Line 8 of a 2020 table without its year.
  EXPECT_FALSE(convert_table(with_columns(lines, 8, 16, "20x0"), out, layout, error));
  EXPECT_EQ(error.line, 8);
}

TEST(CheckTable, TableInThe2012LayoutGivesYearNuclidesAndEstimates) {
  TableSummary summary;
  TableError error;
  ASSERT_TRUE(check_table(fixture("invented_2020_in_2012_layout.dat"), summary, error))
      << error.line << ": " << error.reason;
  // The year comes from the publication line, not from the layout: a 2020 table re-fitted into the
  // 2012 columns still says 2020.
  EXPECT_EQ(summary.year, "2020");
  EXPECT_EQ(summary.nuclides, 5);
  EXPECT_EQ(summary.estimates, 1);
}

TEST(CheckTable, TheUnconverted2020TableIsRefusedWithTheWayOut) {
  TableSummary summary;
  TableError error;
  EXPECT_FALSE(check_table(fixture("invented_2020.txt"), summary, error));
  EXPECT_EQ(error.line, 37);
  EXPECT_NE(error.reason.find("tamsor-table convert"), std::string::npos) << error.reason;
}

TEST(CheckTable, TablesTamsorWouldMisreadAreRefusedWithLineAndReason) {
  std::vector<std::string> lines = lines_of(fixture("invented_2020_in_2012_layout.dat"));
  // Holds a whole table, unlike the column edits above, because a header cut short cannot be made
  // by overwriting columns. For those cut tables the expected line is the last one present, 20 or
  // 5.
  struct Case {
    const char* what;
    std::string table;
    int line;
    std::string reason;
  } cases[] = {
      {"no year on line 8", with_columns(lines, 8, 16, "Ame "), 8, "four-digit year"},
      {"header cut short", joined({lines.begin(), lines.begin() + 20}), 20, "no nuclide"},
      {"header without line 8", joined({lines.begin(), lines.begin() + 5}), 5, "before line 8"},
      {"a nuclide in the header", with_columns(lines, 39, 1, lines[40]), 39, "within the 39 header"},
      {"Z with a blank after it (read as ten times Z)", with_columns(lines, 42, 10, "   2 "), 42,
       "Z in columns 10-14"},
      {"mass excess with a letter", with_columns(lines, 43, 29, "   1000.5x   "), 43,
       "mass excess in columns 29-41"},
      {"mass excess blank", with_columns(lines, 43, 29, "             "), 43, "mass excess"},
      {"mass excess with a blank inside", with_columns(lines, 43, 29, "   10 0.5    "), 43,
       "mass excess"},
      {"same nuclide twice", with_columns(lines, 43, 10, "    1"), 43, "Z=1 A=3 follows Z=1 A=3"},
      {"descending A", with_columns(lines, 44, 15, "    2"), 44, "Z=3 A=2 follows Z=2 A=3"},
  };
  for (const Case& c : cases) {
    TableSummary summary;
    // Fresh for each case, so a message left by the previous one cannot satisfy the checks.
    TableError error;
    EXPECT_FALSE(check_table(c.table, summary, error)) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.reason;
  }
}

TEST(RoundDecimal, NearestWithTiesAwayFromZeroAndCarries) {
  // Numbers are given as digit strings, so a tie is an exact 5 and not a nearby binary value. For
  // 13135.722895 to five places the dropped digit is 5, so 72289 goes up to 72290; for -9.9996 to
  // three, the carry runs through 999 and 9 to give -10.000.
  struct Case {
    std::string integer, fraction;
    int decimals;
    std::string integer_out, fraction_out;
  } cases[] = {
      {"7288", "971064", 5, "7288", "97106"},   // 1H of 2020: down
      {"13135", "722895", 5, "13135", "72290"}, // 2H of 2020: tie, up, carry
      {"-2", "000015", 5, "-2", "00002"},       // negative tie: away from zero
      {"-2", "000014", 5, "-2", "00001"},
      {"0", "99995", 3, "1", "000"},
      {"-9", "9996", 3, "-10", "000"},          // carry makes a new digit after the sign
      {"000999", "999999", 5, "001000", "00000"},  // leading zeros of the atomic mass
      {"12", "5", 3, "12", "5"},                // fewer decimals: unchanged
      {"3", "14159", 0, "3", ""},
      {"3", "5", 0, "4", ""},
  };
  for (const Case& c : cases) {
    // round_decimal rewrites both strings in place; working on copies keeps the case intact for
    // the failure message.
    std::string i = c.integer, f = c.fraction;
    round_decimal(i, f, c.decimals);
    EXPECT_EQ(i + "." + f, c.integer_out + "." + c.fraction_out)
        << c.integer << "." << c.fraction << " to " << c.decimals;
  }
}

}  // namespace
}  // namespace tamsor::table
