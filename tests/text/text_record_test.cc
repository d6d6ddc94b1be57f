// Text records: output fields, layouts, free-form records and input fields.
// Every expected text below is worked out from the field rules and from the
// exact binary value of the number (ties to the even digit), not taken from a run.

#include "text/text_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tamsor {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct FieldCase {
  int w, d;
  double v;
  const char* shown;
};

std::string fixed(int w, int d, double v) {
  std::string s(static_cast<std::size_t>(w), '?');
  put_fixed(s.data(), w, d, v);
  return s;
}

std::string expo(int w, int d, double v) {
  std::string s(static_cast<std::size_t>(w), '?');
  put_expo(s.data(), w, d, v);
  return s;
}

TEST(FixedField, RoundingZeroAndSign) {
  const FieldCase cases[] = {
      {9, 5, 1.88077, "  1.88077"},
      {9, 5, 999.99999, "999.99999"},      // exactly nine characters
      {9, 5, -1e-6, "  0.00000"},          // all-zero digits: no minus sign
      {6, 2, -0.004, "  0.00"},
      {6, 2, -0.0, "  0.00"},
      {6, 2, 0.5, "  0.50"},
      {4, 3, 0.5, ".500"},                 // no room for the zero
      {5, 3, 0.5, "0.500"},
      {6, 4, 0.25, "0.2500"},
      {6, 4, -0.25, "-.2500"},             // the sign takes the zero's place
      {7, 4, -0.25, "-0.2500"},
      {6, 2, -99.99, "-99.99"},
      {8, 3, -1.64442, "  -1.644"},
      {6, 2, 0.125, "  0.12"},             // exact tie: even digit
      {6, 2, 0.375, "  0.38"},             // exact tie: even digit
      {6, 2, 1.005, "  1.00"},             // 1.005 is 1.00499999... in binary
      {4, 0, 2.5, "  2."},                 // tie to even, the point stays
      {4, 0, 3.5, "  4."},
      {3, 0, -0.4, " 0."},
      {2, 0, 0.3, "0."},
      {10, 3, 12345.6785, " 12345.678"},   // 12345.6785 is below the tie in binary
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.w << "." << c.d << " of " << c.v);
    EXPECT_EQ(fixed(c.w, c.d, c.v), c.shown);
  }
}

// A value too wide for its field: the most decimals below d (at least one) with
// which it fits, rounded as any fixed field; then the exponent field of the same
// width with w - 7 decimals; asterisks only in fields narrower than 8.
TEST(FixedField, TooWideFewerDecimalsThenExponentFormThenAsterisks) {
  const FieldCase cases[] = {
      {9, 5, 1166.572, "1166.5720"},
      {9, 5, 1000.0, "1000.0000"},
      {9, 6, 500.0, "500.00000"},
      {10, 6, 8207.778710, "8207.77871"},
      {8, 5, 150.0, "150.0000"},             // a level of a particle file
      {12, 7, -3096.9, "-3096.900000"},
      {9, 5, -1000.0, "-1000.000"},
      {9, 5, 999.999996, "1000.0000"},      // rounds up into a fourth whole digit
      {9, 5, 9999.99996, "10000.000"},      // and with four decimals into a fifth
      {9, 5, -99.9999996, "-100.0000"},
      {9, 5, 1234.03125, "1234.0312"},      // exact tie at four decimals: even digit
      {9, 5, -234.03125, "-234.0312"},
      {5, 4, -0.25, "-.250"},               // the zero stays dropped
      {4, 3, -0.5, "-.50"},
      {6, 2, -100.0, "-100.0"},             // one decimal left
      {9, 5, 1.0e9, " 1.00E+09"},           // no decimal fits: exponent 9.2
      {8, 5, 12345678.0, " 1.2E+07"},
      {9, 1, 1e8, " 1.00E+08"},             // one decimal: no fewer to try
      {8, 1, -1234567.8, "-1.2E+06"},
      {8, 0, 123456789.0, " 1.2E+08"},
      {9, 1, 99999999.6, " 1.00E+08"},      // the mantissa carries into the exponent
      {10, 3, 1e150, " 1.000+150"},         // three exponent digits, no letter
      {10, 3, -1e200, "-1.000+200"},
      {8, 5, 1e100, " 1.0+100"},
      {22, 15, -1.5e300, "-1.500000000000000+300"},
      {6, 2, -1000.0, "******"},            // narrower than 8: asterisks
      {6, 2, 1e7, "******"},
      {7, 4, 1e6, "*******"},
      {5, 0, 123456.0, "*****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.w << "." << c.d << " of " << c.v);
    EXPECT_EQ(fixed(c.w, c.d, c.v), c.shown);
  }
}

TEST(ExponentField, MantissaExponentFormsAndOverflow) {
  const FieldCase cases[] = {
      {10, 3, 1234.5, " 1.234E+03"},       // tie to even in the last digit
      {10, 3, 1235.5, " 1.236E+03"},
      {10, 3, 7777.0, " 7.777E+03"},
      {10, 3, 1e-120, " 1.000-120"},       // three exponent digits, no letter
      {10, 3, -2.5e-150, "-2.500-150"},
      {10, 3, 1e100, " 1.000+100"},
      {10, 3, 1e99, " 1.000E+99"},
      {10, 3, 4.9e-324, " 4.941-324"},     // the smallest subnormal
      {10, 3, -0.0056789, "-5.679E-03"},   // fills all ten characters
      {10, 3, 0.0, " 0.000E+00"},
      {10, 3, -0.0, " 0.000E+00"},
      {10, 3, 9.9996, " 1.000E+01"},       // rounding carries into the exponent
      {10, 3, 1.0, " 1.000E+00"},
      {9, 3, 1500.0, "1.500E+03"},
      {9, 3, -1500.0, "*********"},
      {8, 3, -1.5e-3, "********"},
      {12, 5, 10000.0, " 1.00000E+04"},
      {12, 5, -938.2720484, "-9.38272E+02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "exponent " << c.w << "." << c.d << " of " << c.v);
    EXPECT_EQ(expo(c.w, c.d, c.v), c.shown);
  }
}

// Which fields the scaled formatter takes on itself and which it leaves to the
// general one: exact and near ties, three-digit exponents, subnormals, values
// too wide for the field.
// Either way the text is the one worked out from the exact binary value.
TEST(FixedAndExponentFields, ScaledWhereTheRoundingIsCertain) {
  struct Case {
    bool exponent;
    int w, d;
    double v;
    bool scaled;
    const char* shown;
  };
  const Case cases[] = {
      {false, 10, 5, 12.3456789, true, "  12.34568"},
      {false, 6, 2, 0.125, false, "  0.12"},     // exact tie, to the even digit
      {false, 6, 2, 1.005, false, "  1.00"},     // 100.4999999999999893: the product rounds to the tie
      {false, 6, 2, 1.015, false, "  1.01"},     // 101.4999999999999902: within the bound of the tie
      {false, 6, 2, 179.995, false, "180.00"},   // 179.99500000000000455: the product rounds to the tie
      {false, 6, 2, 99.996, true, "100.00"},     // certain, carries into a third digit
      {false, 6, 2, -0.004, true, "  0.00"},
      {false, 9, 5, 1000.0, false, "1000.0000"},  // too wide: the general formatter narrows it
      {false, 6, 4, -0.25, true, "-.2500"},
      {false, 13, 9, 1e-310, true, "  0.000000000"},  // subnormal, far from any tie
      {true, 11, 4, -4.353e-3, true, "-4.3530E-03"},
      {true, 10, 3, 9.9996, true, " 1.000E+01"},  // the carry into the exponent
      {true, 10, 3, 9.9994, true, " 9.999E+00"},
      {true, 10, 3, 0.0078125, false, " 7.812E-03"},  // 2^-7: an exact tie
      {true, 10, 3, -0.0, true, " 0.000E+00"},
      {true, 10, 3, 1e-99, true, " 1.000E-99"},
      {true, 10, 3, 1e99, true, " 1.000E+99"},
      {true, 10, 3, 1e100, false, " 1.000+100"},  // three exponent digits
      {true, 10, 3, 4.9e-324, false, " 4.941-324"},
      {true, 9, 3, -1500.0, false, "*********"},
      {true, 22, 15, 931.494061, false, " 9.314940610000000E+02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.exponent ? "exponent " : "fixed ") << c.w << "."
                                    << c.d << " of " << c.v);
    std::string scaled(static_cast<std::size_t>(c.w), '?');
    bool took = c.exponent ? tamsor::detail::put_expo_scaled(scaled.data(), c.w, c.d, c.v)
                           : tamsor::detail::put_fixed_scaled(scaled.data(), c.w, c.d, c.v);
    EXPECT_EQ(took, c.scaled);
    EXPECT_EQ(took ? scaled : std::string(scaled.size(), '?'), scaled);  // declined: untouched
    EXPECT_EQ(c.exponent ? expo(c.w, c.d, c.v) : fixed(c.w, c.d, c.v), c.shown);
  }
}

TEST(FixedAndExponentFields, NonFiniteValuesByFieldWidth) {
  const FieldCase cases[] = {
      {9, 5, nan, "      NaN"}, {3, 1, nan, "NaN"},         {2, 1, nan, "**"},
      {9, 5, inf, " Infinity"}, {8, 3, inf, "Infinity"},    {7, 3, inf, "    Inf"},
      {3, 1, inf, "Inf"},       {2, 1, inf, "**"},          {10, 3, -inf, " -Infinity"},
      {9, 5, -inf, "-Infinity"}, {8, 3, -inf, "    -Inf"},  {4, 1, -inf, "-Inf"},
      {3, 1, -inf, "***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.w << " of " << c.v);
    EXPECT_EQ(fixed(c.w, c.d, c.v), c.shown);
    EXPECT_EQ(expo(c.w, c.d, c.v), c.shown);
  }
}

TEST(IntegerField, RightAlignedZeroFilledAndOverflow) {
  struct Case {
    int w;
    long long v;
    const char* plain;
    const char* zero_filled;
  };
  const Case cases[] = {
      {3, 7, "  7", "007"},    {3, 0, "  0", "000"},   {3, 999, "999", "999"},
      {3, 1000, "***", "***"}, {3, -1, " -1", "***"},  {3, -42, "-42", "***"},
      {2, -42, "**", "**"},    {11, 30, "         30", "00000000030"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "integer " << c.w << " of " << c.v);
    std::string plain(static_cast<std::size_t>(c.w), '?'), zf = plain;
    put_integer(plain.data(), c.w, c.v);
    put_zero_filled(zf.data(), c.w, c.v);
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(zf, c.zero_filled);
  }
}

TEST(FreeForm, SpacingOfTextsIntegersAndDoubles) {
  struct Case {
    std::string built;
    const char* shown;
  };
  const Case cases[] = {
      {std::string(FreeRecord().text(" default cst=931.494061 MeV/amu").view()),
       "  default cst=931.494061 MeV/amu"},
      {std::string(FreeRecord()
                       .text(" Max. allowed number of levels=")
                       .integer(30)
                       .text("!!!! check *.par file")
                       .view()),
       "  Max. allowed number of levels=          30!!!! check *.par file"},
      {std::string(FreeRecord().real(931.494061).view()), "   931.4940610000000    "},
      {std::string(FreeRecord().text("x").real(931.494061).view()),
       " x   931.4940610000000    "},
      // A number after a number gets no blank; texts follow numbers directly.
      {std::string(FreeRecord().integer(1).integer(-2).text("n").view()),
       "           1         -2n"},
      {std::string(FreeRecord().integer(0).real(8071.31714).view()),
       "           0  8071.317140000000    "},
      {std::string(FreeRecord().real(0.1).view()), "  0.1000000000000000    "},
      {std::string(FreeRecord().real(-0.1).view()), " -0.1000000000000000    "},
      {std::string(FreeRecord().real(1.0 / 3.0).view()), "  0.3333333333333333    "},
      // Sixteen significant digits, correctly rounded; the point stays without decimals.
      {std::string(FreeRecord().real(99.99999999999999).view()), "   99.99999999999999    "},
      {std::string(FreeRecord().real(1234567890123456.0).view()), "   1234567890123456.    "},
      // Exponent form for 0, below 0.1 and from 1e16 on.
      {std::string(FreeRecord().real(0.0).view()), "  0.000000000000000E+00"},
      {std::string(FreeRecord().real(-0.0).view()), "  0.000000000000000E+00"},
      {std::string(FreeRecord().real(0.09999999999999999).view()), "  9.999999999999999E-02"},
      {std::string(FreeRecord().real(-0.05).view()), " -5.000000000000000E-02"},
      {std::string(FreeRecord().real(1e16).view()), "  1.000000000000000E+16"},
      // three-digit exponents drop the letter, as in exponent fields
      {std::string(FreeRecord().real(1e-120).view()), "  1.000000000000000-120"},
      {std::string(FreeRecord().real(-2.5e300).view()), " -2.500000000000000+300"},
      {std::string(FreeRecord().text("e=").real(2.5e-5).view()),
       " e=  2.500000000000000E-05"},
      // Non-finite values take the 22-character exponent field.
      {std::string(FreeRecord().real(nan).view()), "                    NaN"},
      {std::string(FreeRecord().real(inf).view()), "               Infinity"},
      {std::string(FreeRecord().real(-inf).view()), "              -Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.shown);
}

TEST(InputField, ColumnWindowIsFilledUpWithBlanks) {
  char buf[16];
  EXPECT_EQ(column_field("abcdef", 2, 3, buf), "bcd");
  EXPECT_EQ(column_field("abc", 2, 4, buf), "bc  ");
  EXPECT_EQ(column_field("", 1, 3, buf), "   ");
  EXPECT_EQ(column_field("abc", 5, 2, buf), "  ");
}

TEST(InputField, RealWithImpliedDecimalsAndBlanks) {
  struct Case {
    const char* field;
    int d;
    bool blanks_as_zeros;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"  1.5", 3, false, true, 1.5},       // a point is read as written
      {"  15", 1, false, true, 1.5},        // the last d digits are decimals
      {"1234", 2, false, true, 12.34},
      {"-1234", 3, false, true, -1.234},
      {"+2.", 0, false, true, 2.0},
      {"1 5", 1, false, true, 1.5},         // blanks ignored
      {"1 5", 1, true, true, 10.5},         // blanks are zeros
      {"12  ", 0, false, true, 12.0},
      {"12  ", 0, true, true, 1200.0},
      {"12  ", 2, true, true, 12.0},
      {" 1.5 ", 0, true, true, 1.5},        // a trailing zero decimal
      {"      ", 3, false, true, 0.0},      // blanks only
      {"      ", 3, true, true, 0.0},
      {"", 3, false, true, 0.0},
      {"1.5E2", 0, false, true, 150.0},
      {"1.5E+02", 4, false, true, 150.0},
      {"15E1", 1, false, true, 15.0},       // implied decimal, then the exponent
      {"-7.25e-1", 0, false, true, -0.725},
      {"8071.31714", 5, false, true, 8071.31714},
      {"1.2.3", 0, false, false, 0},
      {"12a", 0, false, false, 0},
      {"1-2", 0, false, false, 0},
      {"*", 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.field << "\" d=" << c.d
                                    << (c.blanks_as_zeros ? " blanks as zeros" : ""));
    double v = -99;
    EXPECT_EQ(read_real_field(c.field, c.d, c.blanks_as_zeros, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

TEST(InputField, IntegerWithBlanksAndOverflow) {
  struct Case {
    const char* field;
    bool blanks_as_zeros;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"  42", false, true, 42},         {" -7", false, true, -7},
      {"+5", false, true, 5},            {"    ", false, true, 0},
      {"", false, true, 0},              {"4 2", false, true, 42},
      {"4 2", true, true, 402},          {"42  ", true, true, 4200},
      {"  42", true, true, 42},          {"2147483647", false, true, 2147483647},
      {"-2147483648", false, true, -2147483647 - 1},
      {"2147483648", false, false, 0},   {"4a", false, false, 0},
      {"4.", false, false, 0},           {"+", false, false, 0},
      {"1-", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.field << '"'
                                    << (c.blanks_as_zeros ? " blanks as zeros" : ""));
    int v = -99;
    EXPECT_EQ(read_integer_field(c.field, c.blanks_as_zeros, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

}  // namespace
}  // namespace tamsor
