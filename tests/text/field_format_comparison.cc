// Fixed and exponent fields built by scaling to an integer, compared byte for
// byte with the general formatter (std::to_chars of the exact binary value,
// correctly rounded, ties to even) on many values; and every fixed field as
// put_fixed writes it compared with a reference written here from snprintf
// alone, the fields too wide for their value included:
//
//   tamsor_field_format_comparison [values] [seed]
//
// Each value is formatted in one fixed and one exponent field; three fields in
// four have a width and decimals that the program's tables use, the rest any
// width and decimals. The values are drawn in turn from
//   uniform 64-bit patterns (NaN, infinities, subnormals and all);
//   decimal ties of the fixed field's last decimal, and a few units in the last
//     place around them;
//   exact binary ties of the fixed field (odd multiples of 2^-(d+1));
//   decimal ties of the exponent field's last digit, exponents -110 to 110;
//   binary fractions (odd multiples of powers of two: exact ties at some precision);
//   powers of ten 1e-330 .. 1e310 and their neighbours, and the 9.99..95 boundaries
//     where the mantissa rounds up into the next exponent;
//   subnormals and the smallest normal numbers;
//   the largest values that fit the field (the ties between the widest shown
//     value and overflow, positive and negative), the 99/100 exponent
//     boundaries and the largest doubles;
//   magnitudes uniform in log scale from 1e-12 to 1e12, both signs;
//   values too wide for the fixed field: decimal and exact binary ties of each
//     smaller number of decimals that fills the field, the values that round up
//     into one more whole digit there, the step from one decimal to the
//     exponent form, ties of that exponent form's last digit, and magnitudes
//     uniform in log scale up to the largest doubles.
// A declined field (the scaled formatter returns false) must leave the buffer
// untouched. Where the field has one of the program's shapes, it is also written
// as the program's records write it, through Record with the width and decimals
// constants at the call (the inline scaled form, specialised by the compiler, or
// the general formatter where it declines), and that too must equal the
// reference below (fixed) or the general formatter (exponent). Any difference is
// listed and makes the exit status 1.
//
// The reference of a fixed field w.d: "%#.*f" with d decimals, without the minus
// sign when every digit is zero and without the zero before the point when it
// would not fit otherwise; when that is longer than w, the same with d - 1, d - 2
// .. 1 decimals, the first that fits; then, for w >= 8, "%.*E" with w - 7
// decimals, its exponent as E, sign and two digits up to 99, as sign and three
// digits beyond; else w asterisks. NaN and the infinities as the program spells
// them.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/text_record.h"

namespace {

struct Shape {
  int w, d;
};

// The fixed and exponent fields of the program's tables and messages.
constexpr Shape program_fixed[] = {{6, 2},  {6, 4},  {7, 4},  {8, 4},  {8, 5},  {9, 3},
                                   {9, 4},  {9, 5},  {9, 6},  {10, 3}, {10, 4}, {10, 5},
                                   {10, 6}, {11, 4}, {11, 5}, {11, 7}, {12, 4}, {12, 5},
                                   {12, 6}, {12, 7}, {13, 9}, {15, 7}};
constexpr Shape program_expo[] = {{10, 3}, {11, 4}, {12, 4}, {14, 6}, {22, 15}};

// A field of the program's shape <W, D>, written as a record writes it.
template <int W, int D>
void record_fixed(char* out, double v) {
  tamsor::Record r;
  r.fixed(W, D, v);
  std::memcpy(out, r.buf, W);
}
template <int W, int D>
void record_expo(char* out, double v) {
  tamsor::Record r;
  r.expo(W, D, v);
  std::memcpy(out, r.buf, W);
}

using Written = void (*)(char*, double);
constexpr Written record_fixed_at[] = {
    record_fixed<6, 2>,  record_fixed<6, 4>,   record_fixed<7, 4>,   record_fixed<8, 4>,
    record_fixed<8, 5>,  record_fixed<9, 3>,   record_fixed<9, 4>,   record_fixed<9, 5>,
    record_fixed<9, 6>,  record_fixed<10, 3>,  record_fixed<10, 4>,  record_fixed<10, 5>,
    record_fixed<10, 6>, record_fixed<11, 4>,  record_fixed<11, 5>,  record_fixed<11, 7>,
    record_fixed<12, 4>, record_fixed<12, 5>,  record_fixed<12, 6>,  record_fixed<12, 7>,
    record_fixed<13, 9>, record_fixed<15, 7>};
constexpr Written record_expo_at[] = {record_expo<10, 3>, record_expo<11, 4>, record_expo<12, 4>,
                                      record_expo<14, 6>, record_expo<22, 15>};
static_assert(sizeof record_fixed_at / sizeof *record_fixed_at ==
              sizeof program_fixed / sizeof *program_fixed);
static_assert(sizeof record_expo_at / sizeof *record_expo_at ==
              sizeof program_expo / sizeof *program_expo);

constexpr int categories = 10;
const char* const category_name[categories] = {
    "uniform bits",  "fixed decimal ties", "fixed binary ties",
    "exponent ties", "binary fractions",   "powers of ten",
    "subnormals",    "largest that fit",   "log-uniform",
    "too wide"};

struct Tally {
  long long compared = 0, scaled = 0, differences = 0, records = 0;
  // Fixed fields against the reference, and those too wide at d decimals:
  // written with fewer decimals, in exponent form, or as asterisks.
  long long referenced = 0, fewer = 0, exponent_form = 0, asterisks = 0;
};

// ---- the reference fixed field --------------------------------------------

// The field of w characters holding text right-aligned, or nothing when it is
// longer.
bool fits(std::string& field, int w, const std::string& text) {
  if (static_cast<int>(text.size()) > w) return false;
  field = std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
  return true;
}

// v with dd decimals by the fixed-field rules, before the width is checked but
// for the zero before the point.
std::string reference_fixed_text(int w, int dd, double v) {
  char b[200];  // |v| < 16^w: at most 30 whole digits for w <= 24
  int n = std::snprintf(b, sizeof b, "%#.*f", dd, v);
  if (n < 0 || n >= static_cast<int>(sizeof b)) {
    std::printf("reference: fixed %d.%d of %a does not fit its buffer\n", w, dd, v);
    std::exit(2);
  }
  std::string t = b;
  if (t[0] == '-' && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
  if (static_cast<int>(t.size()) > w) {
    std::size_t zero = t[0] == '-' ? 1 : 0;
    if (t.compare(zero, 2, "0.") == 0) t.erase(zero, 1);
  }
  return t;
}

// The exponent form of w characters with dd decimals (scale 1).
std::string reference_exponent(int w, int dd, double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*E", dd, v);
  std::string t = b;
  std::size_t e = t.find('E');
  std::string mantissa = t.substr(0, e);
  char sign = t[e + 1];
  int magnitude = std::atoi(t.c_str() + e + 2);
  if (mantissa[0] == '-' && mantissa.find_first_of("123456789") == std::string::npos)
    mantissa.erase(0, 1);
  std::string field;
  char digits[16];
  if (magnitude <= 99) std::snprintf(digits, sizeof digits, "E%c%02d", sign, magnitude);
  else std::snprintf(digits, sizeof digits, "%c%03d", sign, magnitude);
  if (magnitude > 999 || !fits(field, w, mantissa + digits)) return std::string(w, '*');
  return field;
}

enum class Form { as_asked, fewer, exponent, asterisks };

std::string reference_fixed(int w, int d, double v, Form& form) {
  std::string field;
  form = Form::as_asked;
  if (std::isnan(v)) return fits(field, w, "NaN") ? field : std::string(w, '*');
  if (std::isinf(v)) {
    const char* name = v > 0 ? (w >= 8 ? "Infinity" : "Inf") : (w >= 9 ? "-Infinity" : "-Inf");
    return fits(field, w, name) ? field : std::string(w, '*');
  }
  // A magnitude of 16^w or more has more than w whole digits: no decimals fit.
  if (std::fabs(v) < std::ldexp(1.0, 4 * w)) {
    if (fits(field, w, reference_fixed_text(w, d, v))) return field;
    form = Form::fewer;
    for (int dd = d - 1; dd >= 1; --dd)
      if (fits(field, w, reference_fixed_text(w, dd, v))) return field;
  }
  if (w >= 8) {
    form = Form::exponent;
    return reference_exponent(w, w - 7, v);
  }
  form = Form::asterisks;
  return std::string(w, '*');
}

std::mt19937_64 rng;

std::uint64_t bits() { return rng(); }
int uniform(int lo, int hi) { return lo + static_cast<int>(bits() % static_cast<std::uint64_t>(hi - lo + 1)); }
double unit() { return static_cast<double>(bits() >> 11) * 0x1p-53; }

double from_text(const char* s) { return std::strtod(s, nullptr); }

// x moved by k units in the last place.
double ulps(double x, int k) {
  for (; k > 0; --k) x = std::nextafter(x, std::numeric_limits<double>::infinity());
  for (; k < 0; ++k) x = std::nextafter(x, -std::numeric_limits<double>::infinity());
  return x;
}

double random_sign(double x) { return (bits() & 1) ? -x : x; }

// A random integer of `digits` decimal digits at most, as text.
void digits_text(char* s, int digits) {
  for (int i = 0; i < digits; ++i) s[i] = static_cast<char>('0' + bits() % 10);
  s[digits] = '\0';
}

Shape pick(const Shape* program, int count, int max_d) {
  if (bits() % 4 != 0) return program[bits() % static_cast<std::uint64_t>(count)];
  return {uniform(1, 24), uniform(0, max_d)};
}

// A value too wide for the fixed field f at its d decimals, near where its
// narrowed form decides something.
double too_wide(Shape f, Shape x) {
  char s[96], m[64];
  const bool negative = bits() & 1;
  const int sign = negative ? 1 : 0;
  const char* minus = negative ? "-" : "";
  // dd decimals that fill the field, and the whole digits they leave.
  const int dd = f.d >= 2 ? uniform(1, f.d - 1) : 1;
  const int q = f.w - 1 - sign - dd;
  const int kind = static_cast<int>(bits() % 6);
  if (kind <= 2 && (f.d < 2 || q < 1 || q + dd > 40)) {
    // no smaller number of decimals can fill this field: magnitudes instead
    return random_sign(std::pow(10.0, std::max(f.w - 1 - f.d, 0) + 310 * unit()));
  }
  switch (kind) {
    case 0: {  // a tie after the last of dd decimals, and its neighbours
      m[0] = static_cast<char>('1' + bits() % 9);
      digits_text(m + 1, q + dd - 1);
      std::snprintf(s, sizeof s, "%s%s5e-%d", minus, m, dd + 1);
      return ulps(from_text(s), uniform(-3, 3));
    }
    case 1: {  // 10^q - 0.5 10^-dd: rounds up into q + 1 whole digits, or not
      std::memset(m, '9', static_cast<std::size_t>(q + dd));
      m[q + dd] = '\0';
      std::snprintf(s, sizeof s, "%s%s5e-%d", minus, m, dd + 1);
      return ulps(from_text(s), uniform(-3, 3));
    }
    case 2: {  // an exact binary tie at dd decimals, q whole digits
      double whole = std::pow(10.0, q - 1) * (1 + 9 * unit());
      double odd = std::floor(std::ldexp(whole, dd + 1));
      if (odd >= 0x1p53) return random_sign(ulps(std::ldexp(odd, -(dd + 1)), uniform(-1, 1)));
      odd = static_cast<double>(static_cast<std::uint64_t>(odd) | 1);
      double v = std::ldexp(odd, -(dd + 1));
      return negative ? -v : v;
    }
    case 3: {  // one decimal fits, or not: 10^(w - 2 - sign) - 0.05
      int whole = f.w - 2 - sign;
      if (whole < 1 || whole > 40) break;
      std::memset(m, '9', static_cast<std::size_t>(whole + 1));
      m[whole + 1] = '\0';
      std::snprintf(s, sizeof s, "%s%s5e-2", minus, m);
      return ulps(from_text(s), uniform(-3, 3));
    }
    case 4: {  // a tie of the exponent form's last digit (w - 7 decimals)
      int decimals = f.w >= 8 ? f.w - 7 : x.d;
      s[0] = negative ? '-' : '+';
      s[1] = static_cast<char>('1' + bits() % 9);
      digits_text(m, decimals);
      std::snprintf(s + 2, sizeof s - 2, ".%s5e%d", m, uniform(std::max(f.w - 1, 0), 307));
      return ulps(from_text(s), uniform(-3, 3));
    }
    default:
      break;
  }
  return random_sign(std::pow(10.0, std::max(f.w - 1 - f.d, 0) + 310 * unit()));
}

double value_for(int category, Shape f, Shape x) {
  char s[96], m[40];
  switch (category) {
    case 0: {
      std::uint64_t b = bits();
      double v;
      std::memcpy(&v, &b, sizeof v);
      return v;
    }
    case 1: {  // M.5 in the place after the last decimal
      digits_text(m, uniform(1, 17));
      std::snprintf(s, sizeof s, "%s5e-%d", m, f.d + 1);
      return random_sign(ulps(from_text(s), uniform(-3, 3)));
    }
    case 2: {
      double odd = static_cast<double>((bits() >> uniform(11, 62)) | 1);
      return random_sign(ulps(std::ldexp(odd, -(f.d + 1)), uniform(-1, 1)));
    }
    case 3: {  // d + 1 significant digits and a 5 after them
      s[0] = static_cast<char>('1' + bits() % 9);
      digits_text(m, x.d);
      std::snprintf(s + 1, sizeof s - 1, ".%s5e%d", m, uniform(-110, 110));
      return random_sign(ulps(from_text(s), uniform(-3, 3)));
    }
    case 4: {
      double odd = static_cast<double>((bits() >> uniform(11, 63)) | 1);
      return random_sign(std::ldexp(odd, uniform(-80, 10)));
    }
    case 5: {
      if (bits() & 1) {
        std::snprintf(s, sizeof s, "1e%d", uniform(-330, 310));
      } else {  // 9.99..95 at the exponent field's or the fixed field's last place
        int nines = (bits() & 1) ? x.d + 1 : uniform(1, 16);
        std::memset(m, '9', static_cast<std::size_t>(nines));
        m[nines] = '\0';
        std::snprintf(s, sizeof s, "0.%s5e%d", m, uniform(-100, 101));
      }
      return random_sign(ulps(from_text(s), uniform(-2, 2)));
    }
    case 6: {
      if (bits() % 8 == 0)
        return random_sign(ulps(std::numeric_limits<double>::min(), uniform(-3, 3)));
      std::uint64_t b = bits() & 0x800FFFFFFFFFFFFFULL;
      double v;
      std::memcpy(&v, &b, sizeof v);
      return v;
    }
    case 7: {
      switch (bits() % 4) {
        case 0:
        case 1: {  // 10^q - 0.5 10^-d: the widest shown value or overflow
          bool negative = bits() & 1;
          int q = f.w - 1 - f.d - (negative ? 1 : 0);
          if (q < 0) q = 0;
          std::memset(m, '9', static_cast<std::size_t>(q + f.d));
          m[q + f.d] = '\0';
          std::snprintf(s, sizeof s, "%s%s5e-%d", negative ? "-" : "", m, f.d + 1);
          return ulps(from_text(s), uniform(-3, 3));
        }
        case 2: {  // mantissa 9.99..95 at exponents 99 and -100
          std::memset(m, '9', static_cast<std::size_t>(x.d));
          m[x.d] = '\0';
          std::snprintf(s, sizeof s, "9.%s5e%d", m, (bits() & 1) ? 99 : -100);
          return random_sign(ulps(from_text(s), uniform(-3, 3)));
        }
        default:
          return random_sign(ulps(std::numeric_limits<double>::max(), -uniform(0, 3)));
      }
    }
    case 8:
      return random_sign(std::pow(10.0, -12 + 24 * unit()));
    default:
      return too_wide(f, x);
  }
}

int shown_differences = 0;

void report(const char* kind, Shape sh, double v, const char* written, const char* expected) {
  if (shown_differences++ >= 20) return;
  std::printf("DIFFERENCE %s %d.%d of %a (%.17g): \"%s\", expected \"%s\"\n", kind, sh.w, sh.d,
              v, v, written, expected);
}

using Scaled = bool (*)(char*, int, int, double);
using General = void (*)(char*, int, int, double);

void compare(const char* kind, Scaled scaled, General general, Shape sh, double v, Tally& t) {
  char a[40], b[40];
  std::memset(a, '?', sizeof a);
  std::memset(b, '?', sizeof b);
  a[sizeof a - 1] = b[sizeof b - 1] = '\0';
  ++t.compared;
  if (scaled(a, sh.w, sh.d, v)) {
    ++t.scaled;
    general(b, sh.w, sh.d, v);
    if (std::memcmp(a, b, sizeof a) != 0) {
      ++t.differences;
      report(kind, sh, v, a, b);
    }
  } else {
    // Declined: nothing written.
    for (std::size_t i = 0; i + 1 < sizeof a; ++i)
      if (a[i] != '?') {
        ++t.differences;
        report(kind, sh, v, a, "(declined, buffer must stay untouched)");
        break;
      }
  }
}

// The fixed field as put_fixed writes it, with the width and decimals known only
// at run time, against the reference `expected`.
void compare_reference(Shape sh, double v, const std::string& expected, Form form, Tally& t) {
  char a[40], b[40];
  std::memset(a, '?', sizeof a);
  std::memset(b, '?', sizeof b);
  a[sizeof a - 1] = b[sizeof b - 1] = '\0';
  std::memcpy(b, expected.data(), expected.size());
  tamsor::put_fixed(a, sh.w, sh.d, v);
  ++t.referenced;
  if (form == Form::fewer) ++t.fewer;
  if (form == Form::exponent) ++t.exponent_form;
  if (form == Form::asterisks) ++t.asterisks;
  if (std::memcmp(a, b, sizeof a) != 0) {
    ++t.differences;
    report("put_fixed against the reference", sh, v, a, b);
  }
}

// The field of shape sh as a record writes it, when sh is one of the program's
// shapes, against `expected` (w characters).
void compare_record(const char* kind, const Shape* program, const Written* written, int count,
                    const char* expected, Shape sh, double v, Tally& t) {
  for (int k = 0; k < count; ++k) {
    if (program[k].w != sh.w || program[k].d != sh.d) continue;
    char a[40], b[40];
    std::memset(a, 0, sizeof a);
    std::memset(b, 0, sizeof b);
    ++t.records;
    written[k](a, v);
    std::memcpy(b, expected, static_cast<std::size_t>(sh.w));
    if (std::memcmp(a, b, sizeof a) != 0) {
      ++t.differences;
      report(kind, sh, v, a, b);
    }
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long values = argc > 1 ? std::atoll(argv[1]) : 1000000;
  std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20120101;
  rng.seed(seed);
  Tally fixed[categories], expo[categories];
  for (long long i = 0; i < values; ++i) {
    int category = static_cast<int>(i % categories);
    Shape f = pick(program_fixed, sizeof program_fixed / sizeof *program_fixed, 15);
    Shape x = pick(program_expo, sizeof program_expo / sizeof *program_expo, 13);
    double v = value_for(category, f, x);
    Form form;
    const std::string reference = reference_fixed(f.w, f.d, v, form);
    char general[40];
    tamsor::detail::put_expo_general(general, x.w, x.d, v);
    compare("fixed", tamsor::detail::put_fixed_scaled, tamsor::detail::put_fixed_general, f, v, fixed[category]);
    compare_reference(f, v, reference, form, fixed[category]);
    compare("exponent", tamsor::detail::put_expo_scaled, tamsor::detail::put_expo_general, x, v,
            expo[category]);
    compare_record("record fixed", program_fixed, record_fixed_at,
                   sizeof program_fixed / sizeof *program_fixed, reference.c_str(), f, v,
                   fixed[category]);
    compare_record("record exponent", program_expo, record_expo_at,
                   sizeof program_expo / sizeof *program_expo, general, x, v, expo[category]);
  }
  long long compared = 0, scaled = 0, differences = 0, records = 0;
  long long referenced = 0, fewer = 0, exponent_form = 0, asterisks = 0;
  std::printf("%lld values, seed %" PRIu64 "\n", values, seed);
  std::printf("%-20s %14s %14s %14s %14s %14s %6s\n", "values", "fixed fields", "scaled",
              "too wide", "exp. fields", "scaled", "diff.");
  for (int c = 0; c < categories; ++c) {
    const Tally& t = fixed[c];
    std::printf("%-20s %14lld %14lld %14lld %14lld %14lld %6lld\n", category_name[c], t.compared,
                t.scaled, t.fewer + t.exponent_form + t.asterisks, expo[c].compared,
                expo[c].scaled, t.differences + expo[c].differences);
    compared += t.compared + expo[c].compared;
    scaled += t.scaled + expo[c].scaled;
    differences += t.differences + expo[c].differences;
    records += t.records + expo[c].records;
    referenced += t.referenced;
    fewer += t.fewer;
    exponent_form += t.exponent_form;
    asterisks += t.asterisks;
  }
  std::printf("%lld fields compared, %lld of them by scaling; %lld more of the program's shapes "
              "written as its records write them\n",
              compared, scaled, records);
  std::printf("%lld fixed fields against the reference, %lld of them too wide at their decimals: "
              "%lld with fewer decimals, %lld in exponent form, %lld as asterisks\n",
              referenced, fewer + exponent_form + asterisks, fewer, exponent_form, asterisks);
  std::printf("%lld differences\n", differences);
  return differences == 0 ? 0 : 1;
}
