#include "dialogue/text_record.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace tamsor {

namespace {

void fill(char* out, int w, char c) {
  for (int i = 0; i < w; ++i) out[i] = c;
}

// Right-aligns s (length n) in w characters, or asterisks when it does not fit.
void right_align(char* out, int w, const char* s, int n) {
  if (n > w) {
    fill(out, w, '*');
    return;
  }
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
}

// NaN and the infinities, in the forms that fit the field.
void put_non_finite(char* out, int w, double v) {
  if (std::isnan(v)) {
    right_align(out, w, "NaN", 3);
  } else if (v > 0) {
    if (w >= 8) right_align(out, w, "Infinity", 8);
    else right_align(out, w, "Inf", 3);
  } else {
    if (w >= 9) right_align(out, w, "-Infinity", 9);
    else right_align(out, w, "-Inf", 4);
  }
}

bool all_digits_zero(const char* s) {
  for (; *s; ++s)
    if (*s >= '1' && *s <= '9') return false;
  return true;
}

// Removes a leading minus sign from a text whose digits are all zero.
int drop_negative_zero(char* s, int n) {
  if (n > 0 && s[0] == '-' && all_digits_zero(s + 1)) {
    std::memmove(s, s + 1, static_cast<std::size_t>(n));
    return n - 1;
  }
  return n;
}

}  // namespace

void put_fixed_general(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) {
    put_non_finite(out, w, v);
    return;
  }
  // Correctly rounded decimals, ties to even, as printf gives them.
  char s[400];
  auto [end, ec] = std::to_chars(s, s + sizeof s - 2, v, std::chars_format::fixed, d);
  if (ec != std::errc()) {
    fill(out, w, '*');
    return;
  }
  int n = static_cast<int>(end - s);
  if (d == 0) s[n++] = '.';
  s[n] = '\0';
  n = drop_negative_zero(s, n);
  // The zero before the point only when the field has room for it.
  if (n > w) {
    if (s[0] == '0' && s[1] == '.') {
      std::memmove(s, s + 1, static_cast<std::size_t>(n));
      --n;
    } else if (s[0] == '-' && s[1] == '0' && s[2] == '.') {
      std::memmove(s + 1, s + 2, static_cast<std::size_t>(n - 1));
      --n;
    }
  }
  right_align(out, w, s, n);
}

void put_expo_general(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) {
    put_non_finite(out, w, v);
    return;
  }
  char s[80];
  auto [end, ec] = std::to_chars(s, s + sizeof s - 8, v, std::chars_format::scientific, d);
  if (ec != std::errc()) {
    fill(out, w, '*');
    return;
  }
  char* e = s;
  while (e < end && *e != 'e') ++e;
  int exponent = 0;
  for (const char* p = e + 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  bool negative_exponent = e + 1 < end && e[1] == '-';
  *e = '\0';
  int m = drop_negative_zero(s, static_cast<int>(e - s));
  // "E+dd" up to 99; a sign and three digits without the letter up to 999.
  if (exponent > 999) {
    fill(out, w, '*');
    return;
  }
  if (exponent <= 99) s[m++] = 'E';
  s[m++] = negative_exponent ? '-' : '+';
  if (exponent > 99) s[m++] = static_cast<char>('0' + exponent / 100);
  s[m++] = static_cast<char>('0' + exponent / 10 % 10);
  s[m++] = static_cast<char>('0' + exponent % 10);
  right_align(out, w, s, m);
}

// ---- fields by scaling to an integer ---------------------------------------
//
// A field with d decimals shows the integer N nearest to the exact product
// x = |v| * 10^s, with s = d for a fixed field and s = d - e for an exponent
// field of decimal exponent e. The product in floating point is
//   p = fl(|v| * c),  c = fl(10^s),
// so with u = 2^-53, |delta| <= u for the product and |eta| <= u for the
// constant (eta = 0 where 10^s is exact, s = 0..22):
//   p = x (1 + eta) (1 + delta),   |p - x| <= x (2u + u^2) <= p (2u + u^2) / (1 - u)^2
//                                         <  4u p = p 2^-51 =: E.
// (E still holds for a constant one unit in the last place off, |eta| <= 2u:
// (3u + 2u^2) / ((1 - 2u)(1 - u)) < 4u.) No overflow or gradual underflow enters
// the exponent fields: |v| and 10^s stay in the normal range there, and p is
// near 10^d. A fixed field of a tiny |v| can give a subnormal p, wrong by at most
// 2^-1075, and an E that underflows; but such a p lies nowhere near a tie at one
// half, so N = 0 is certain all the same.
//
// With t = floor(p) and f = p - t (exact: p < 2^50, so p and t are multiples of
// ulp(p) and f < 1 is representable), |f - 1/2| > E puts x strictly inside
// (t - 1/2, t + 1/2) or inside (t + 1/2, t + 3/2): the nearest integer to x is
// certain, t or t + 1, and x is no tie, so the rounding rule for ties never
// enters. The test is made on fl(|f - 1/2|) against the representable E;
// rounding is monotonic, so fl(|f - 1/2|) > E implies |f - 1/2| > E. Otherwise
// the field goes to the general formatter, which rounds the exact binary value.
namespace {

constexpr double scaled_limit = 0x1p50;
constexpr double error_factor = 0x1p-51;

// The doubles nearest to 10^k, k = pow10_low .. pow10_low + 235.
constexpr int pow10_low = -110;
constexpr double pow10_table[] = {
    1e-110, 1e-109, 1e-108, 1e-107, 1e-106, 1e-105, 1e-104, 1e-103, 1e-102, 1e-101,
    1e-100, 1e-99, 1e-98, 1e-97, 1e-96, 1e-95, 1e-94, 1e-93, 1e-92, 1e-91,
    1e-90, 1e-89, 1e-88, 1e-87, 1e-86, 1e-85, 1e-84, 1e-83, 1e-82, 1e-81,
    1e-80, 1e-79, 1e-78, 1e-77, 1e-76, 1e-75, 1e-74, 1e-73, 1e-72, 1e-71,
    1e-70, 1e-69, 1e-68, 1e-67, 1e-66, 1e-65, 1e-64, 1e-63, 1e-62, 1e-61,
    1e-60, 1e-59, 1e-58, 1e-57, 1e-56, 1e-55, 1e-54, 1e-53, 1e-52, 1e-51,
    1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41,
    1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31,
    1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
    1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
    1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39,
    1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49,
    1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59,
    1e60, 1e61, 1e62, 1e63, 1e64, 1e65, 1e66, 1e67, 1e68, 1e69,
    1e70, 1e71, 1e72, 1e73, 1e74, 1e75, 1e76, 1e77, 1e78, 1e79,
    1e80, 1e81, 1e82, 1e83, 1e84, 1e85, 1e86, 1e87, 1e88, 1e89,
    1e90, 1e91, 1e92, 1e93, 1e94, 1e95, 1e96, 1e97, 1e98, 1e99,
    1e100, 1e101, 1e102, 1e103, 1e104, 1e105, 1e106, 1e107, 1e108, 1e109,
    1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116, 1e117, 1e118, 1e119,
    1e120, 1e121, 1e122, 1e123, 1e124, 1e125,
};

double pow10_of(int k) { return pow10_table[k - pow10_low]; }

constexpr std::uint64_t pow10_int[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL,
                                       1000000000000000000ULL,
                                       10000000000000000000ULL};

// Decimal digits of n (1 for n = 0).
int digit_count(std::uint64_t n) {
  n |= 1;  // the same count, and 0 counts as one digit
  int t = (64 - std::countl_zero(n)) * 1233 >> 12;  // floor(log10 2^bits)
  return t + 1 - (n < pow10_int[t] ? 1 : 0);
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of n (leading zeros as needed) so
// that they end just before `end`; returns the digits left, n / 10^count.
std::uint64_t write_digits(char* end, std::uint64_t n, int count) {
  for (; count >= 2; count -= 2) {
    const char* pair = digit_pairs + 2 * (n % 100);
    n /= 100;
    *--end = pair[1];
    *--end = pair[0];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return n;
}

// Blanks over the first n of the w characters of a field, made before its text
// is written from the right over the rest: one store of eight (or four) blanks
// covers the usual few without a call.
[[gnu::always_inline]] inline void blanks_before(char* out, int w, int n) {
  int done = 0;
  if (w >= 8) {
    std::memcpy(out, "        ", 8);
    done = 8;
  } else if (w >= 4) {
    std::memcpy(out, "    ", 4);
    done = 4;
  }
  if (n > done) fill(out + done, n - done, ' ');
}

// The integer nearest to p's exact value x (see above), or false when it is
// not certain or p is out of the range the bound serves.
bool certain_nearest(double p, std::uint64_t& n) {
  if (!(p < scaled_limit)) return false;  // also NaN and infinity
  std::uint64_t t = static_cast<std::uint64_t>(static_cast<std::int64_t>(p));
  double f = p - static_cast<double>(t);
  if (!(std::fabs(f - 0.5) > p * error_factor)) return false;
  n = t + (f > 0.5 ? 1 : 0);
  return true;
}

// The scaled forms are written out inline in put_fixed and put_expo, which
// every result row calls seven times: the calls would cost a good part of the
// work.
[[gnu::always_inline]] inline bool fixed_by_scaling(char* out, int w, int d, double v) {
  if (d < 0 || d > 15 || w < 1) return false;
  std::uint64_t n;
  if (!certain_nearest(std::fabs(v) * pow10_of(d), n)) return false;
  const bool negative = std::signbit(v) && n != 0;
  const int whole_digits = n < pow10_int[d] ? 0 : digit_count(n) - d;
  // The zero before the point only when the field has room for it.
  bool zero = whole_digits == 0;
  int len = (negative ? 1 : 0) + (zero ? 1 : whole_digits) + 1 + d;
  if (len > w && zero) {
    zero = false;
    --len;
  }
  if (len > w) return false;  // overflow: the general formatter fills the asterisks
  // Blanks, then from the right: decimals, point, whole digits, zero, sign.
  blanks_before(out, w, w - len);
  char* p = out + w;
  const std::uint64_t whole = write_digits(p, n, d);
  p -= d;
  *--p = '.';
  write_digits(p, whole, whole_digits);
  p -= whole_digits;
  if (zero) *--p = '0';
  if (negative) *--p = '-';
  return true;
}

[[gnu::always_inline]] inline bool expo_by_scaling(char* out, int w, int d, double v) {
  if (d < 0 || d > 12 || w < 1) return false;
  const double a = std::fabs(v);
  std::uint64_t n = 0;
  int e = 0;
  if (a != 0) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7ff) return false;  // subnormal, NaN, infinity
    // e = floor(log10 |v|) up to one either way from the binary exponent b
    // (78913 / 2^18 is log10 2 to within 8e-7); one step of the scaled value
    // corrects it, and the checks below decline what is still out of place.
    e = ((biased - 1023) * 78913) >> 18;
    if (e < -104 || e > 104) return false;  // three exponent digits: the general formatter
    double p = a * pow10_of(d - e);
    if (p < pow10_of(d)) {
      --e;
      p = a * pow10_of(d - e);
    } else if (p >= pow10_of(d + 1)) {
      ++e;
      p = a * pow10_of(d - e);
    }
    if (!certain_nearest(p, n)) return false;
    // The shown mantissa is N / 10^d with exponent e when 10^d < N < 10^(d+1):
    // then 10^d + 1/2 < x < 10^(d+1) - 1/2, so e is the decimal exponent of |v|.
    // N = 10^(d+1) is the mantissa 1 with exponent e + 1, whether x lies below
    // 10^(d+1) or not (then x / 10 rounds to 10^d). N = 10^d is 10^d with
    // exponent e also when x lies below 10^d, provided x >= 10^d - 1/20: the
    // mantissa at the exponent below, 10 x, then rounds up to 10^(d+1). That holds
    // when p >= 10^d - 1/32, as E < 10^13 2^-51 < 1/200 for d <= 12.
    if (n < pow10_int[d] || n > pow10_int[d + 1]) return false;
    if (n == pow10_int[d] && p < pow10_of(d) - 0.03125) return false;
    if (n == pow10_int[d + 1]) {
      n = pow10_int[d];
      ++e;
    }
    if (e < -99 || e > 99) return false;  // three exponent digits: the general formatter
  }
  const bool negative = std::signbit(v) && n != 0;
  const int len = (negative ? 1 : 0) + 1 + (d > 0 ? 1 + d : 0) + 4;
  if (len > w) return false;  // overflow: the general formatter fills the asterisks
  // Blanks, then from the right: exponent, decimals, point, leading digit, sign.
  blanks_before(out, w, w - len);
  char* p = out + w;
  const int magnitude = e < 0 ? -e : e;
  *--p = digit_pairs[2 * magnitude + 1];
  *--p = digit_pairs[2 * magnitude];
  *--p = e < 0 ? '-' : '+';
  *--p = 'E';
  const std::uint64_t lead = write_digits(p, n, d);
  p -= d;
  if (d > 0) *--p = '.';
  *--p = static_cast<char>('0' + lead);
  if (negative) *--p = '-';
  return true;
}

}  // namespace

bool put_fixed_scaled(char* out, int w, int d, double v) {
  return fixed_by_scaling(out, w, d, v);
}
bool put_expo_scaled(char* out, int w, int d, double v) { return expo_by_scaling(out, w, d, v); }

void put_fixed(char* out, int w, int d, double v) {
  if (!fixed_by_scaling(out, w, d, v)) put_fixed_general(out, w, d, v);
}

void put_expo(char* out, int w, int d, double v) {
  if (!expo_by_scaling(out, w, d, v)) put_expo_general(out, w, d, v);
}

void put_integer(char* out, int w, long long v) {
  char s[32];
  int n = std::snprintf(s, sizeof s, "%lld", v);
  right_align(out, w, s, n);
}

void put_zero_filled(char* out, int w, long long v) {
  char s[32];
  int n = std::snprintf(s, sizeof s, "%0*lld", w, v);
  if (v < 0 || n > w) {
    fill(out, w, '*');
    return;
  }
  std::memcpy(out, s, static_cast<std::size_t>(w));
}

// ---- fixed-layout lines -------------------------------------------------

namespace {
// Space left in a record for a field of width w (fields never overrun).
bool room(const Record& r, int w) { return w >= 0 && r.len + w <= max_record; }
}  // namespace

Record& Record::text(std::string_view s) {
  int n = static_cast<int>(s.size());
  if (!room(*this, n)) n = max_record - len;
  std::memcpy(buf + len, s.data(), static_cast<std::size_t>(n));
  len += n;
  return *this;
}

Record& Record::blanks(int n) {
  if (!room(*this, n)) n = max_record - len;
  fill(buf + len, n, ' ');
  len += n;
  return *this;
}

Record& Record::fixed(int w, int d, double v) {
  if (room(*this, w)) {
    put_fixed(buf + len, w, d, v);
    len += w;
  }
  return *this;
}

Record& Record::expo(int w, int d, double v) {
  if (room(*this, w)) {
    put_expo(buf + len, w, d, v);
    len += w;
  }
  return *this;
}

Record& Record::integer(int w, long long v) {
  if (room(*this, w)) {
    put_integer(buf + len, w, v);
    len += w;
  }
  return *this;
}

Record& Record::zero_filled(int w, long long v) {
  if (room(*this, w)) {
    put_zero_filled(buf + len, w, v);
    len += w;
  }
  return *this;
}

// ---- free-form records ----------------------------------------------------

FreeRecord& FreeRecord::text(std::string_view s) {
  r.text(s);
  after_text = true;
  return *this;
}

FreeRecord& FreeRecord::integer(long long v) {
  if (after_text) r.text(" ");
  r.integer(11, v);
  after_text = false;
  return *this;
}

FreeRecord& FreeRecord::real(double v) {
  if (after_text) r.text(" ");
  after_text = false;
  double mag = std::fabs(v);
  if (std::isfinite(v) && mag >= 0.1 && mag < 1e16) {
    // Sixteen significant digits in fixed-point form; the decimals follow from
    // the decimal exponent after rounding.
    char e[40];
    std::snprintf(e, sizeof e, "%.15E", v);
    int exponent = std::atoi(std::strchr(e, 'E') + 1);
    if (exponent <= 15) {
      int decimals = 15 - exponent;
      char s[40];
      // Fixed-point form keeps its point also when no decimals remain.
      int n = std::snprintf(s, sizeof s, "%#.*f", decimals, v);
      char field[23];
      right_align(field, 19, s, n);
      fill(field + 19, 4, ' ');
      r.text(std::string_view(field, 23));
      return *this;
    }
  }
  // Exponent form with scale 1, as in an exponent field of 22 characters: three-
  // digit exponents drop the letter, and non-finite values are spelled out.
  char field[22];
  put_expo(field, 22, 15, v);
  r.text(std::string_view(field, 22));
  return *this;
}

// ---- input fields ---------------------------------------------------------

std::string_view column_field(std::string_view line, int from, int w, char* buf) {
  for (int i = 0; i < w; ++i) {
    std::size_t at = static_cast<std::size_t>(from - 1 + i);
    buf[i] = at < line.size() ? line[at] : ' ';
  }
  return std::string_view(buf, static_cast<std::size_t>(w));
}

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The field without its blanks, or with blanks after the first non-blank turned
// into zeros; blanks after the last character of an exponent, and blanks directly
// after its letter, are dropped in both cases.
int compact(std::string_view field, bool blanks_as_zeros, char* out, int cap) {
  int first = 0, last = static_cast<int>(field.size()) - 1;
  while (first <= last && field[first] == ' ') ++first;
  int letter = -1;
  for (int i = first; i <= last; ++i)
    if (is_exponent_letter(field[i])) {
      letter = i;
      break;
    }
  if (letter >= 0)
    while (last > letter && field[last] == ' ') --last;
  int n = 0;
  for (int i = first; i <= last && n < cap; ++i) {
    char c = field[i];
    if (c == ' ') {
      if (letter >= 0 && i > letter) {
        bool directly_after_letter = true;
        for (int j = letter + 1; j < i; ++j)
          if (field[j] != ' ') directly_after_letter = false;
        if (directly_after_letter) continue;
      }
      if (!blanks_as_zeros) continue;
      c = '0';
    }
    out[n++] = c;
  }
  return n;
}
}  // namespace

bool read_real_field(std::string_view field, int d, bool blanks_as_zeros, double& value) {
  char s[128];
  int n = compact(field, blanks_as_zeros, s, 100);
  if (n == 0) {
    value = 0;
    return true;
  }
  // [sign] digits [. digits] [letter [sign] digits]
  int i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  char mant[128];
  int m = 0, frac_digits = 0;
  bool point = false;
  for (; i < n && (is_digit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] == '.') {
      if (point) return false;
      point = true;
    } else {
      mant[m++] = s[i];
      if (point) ++frac_digits;
    }
  }
  if (m == 0) return false;
  long exponent = 0;
  if (i < n) {
    if (!is_exponent_letter(s[i])) return false;
    ++i;
    bool eneg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i >= n) return false;
    for (; i < n; ++i) {
      if (!is_digit(s[i])) return false;
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (eneg) exponent = -exponent;
  }
  if (!point) frac_digits += d;  // the last d digits are decimals
  // digits as an integer mantissa with a decimal exponent.
  char text[200];
  int t = std::snprintf(text, sizeof text, "%s%.*se%ld", negative ? "-" : "", m, mant,
                        exponent - frac_digits);
  if (t <= 0 || t >= static_cast<int>(sizeof text)) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool read_integer_field(std::string_view field, bool blanks_as_zeros, int& value) {
  char s[128];
  int n = 0;
  bool seen = false;
  for (char c : field) {
    if (c == ' ') {
      if (!seen || !blanks_as_zeros) continue;
      c = '0';
    }
    seen = true;
    if (n < 120) s[n++] = c;
  }
  if (n == 0) {
    value = 0;
    return true;
  }
  int i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  if (i >= n) return false;
  long long v = 0;
  for (; i < n; ++i) {
    if (!is_digit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace tamsor
