// Fixed and exponent fields by scaling the value to an integer and writing its
// digits: the fast forms of put_fixed and put_expo, inline so that the fields
// of the result rows, whose widths and decimals are constants, are written
// without calls. Each declines (returns false, writing nothing) where its
// integer is not certain or the field needs a form it does not write; the
// general formatter then writes the field.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// The hot fields are inlined into every record that writes them, so that their
// widths and decimals are constants there. A coverage build (TAMSOR_COVERAGE)
// keeps them out of line, so that a line is counted once and not once per copy.
#if defined(TAMSOR_COVERAGE)
#define TAMSOR_INLINE inline
#else
#define TAMSOR_INLINE [[gnu::always_inline]] inline
#endif

namespace tamsor {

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
namespace scaled {

inline constexpr double scaled_limit = 0x1p50;
inline constexpr double error_factor = 0x1p-51;

// The doubles nearest to 10^k, k = pow10_low .. pow10_low + 235.
inline constexpr int pow10_low = -110;
inline constexpr double pow10_table[] = {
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

inline double pow10_of(int k) { return pow10_table[k - pow10_low]; }

inline constexpr std::uint64_t pow10_int[] = {1ULL,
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
inline int digit_count(std::uint64_t n) {
  n |= 1;  // the same count, and 0 counts as one digit
  int t = (64 - std::countl_zero(n)) * 1233 >> 12;  // floor(log10 2^bits)
  return t + 1 - (n < pow10_int[t] ? 1 : 0);
}

inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of n (leading zeros as needed) so
// that they end just before `end`; returns the digits left, n / 10^count.
inline std::uint64_t write_digits(char* end, std::uint64_t n, int count) {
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
TAMSOR_INLINE void blanks_before(char* out, int w, int n) {
  int done = 0;
  if (w >= 8) {
    std::memcpy(out, "        ", 8);
    done = 8;
  } else if (w >= 4) {
    std::memcpy(out, "    ", 4);
    done = 4;
  }
  for (int i = done; i < n; ++i) out[i] = ' ';
}

// The integer nearest to p's exact value x (see above), or false when it is
// not certain or p is out of the range the bound serves.
inline bool certain_nearest(double p, std::uint64_t& n) {
  if (!(p < scaled_limit)) return false;  // also NaN and infinity
  std::uint64_t t = static_cast<std::uint64_t>(static_cast<std::int64_t>(p));
  double f = p - static_cast<double>(t);
  if (!(std::fabs(f - 0.5) > p * error_factor)) return false;
  n = t + (f > 0.5 ? 1 : 0);
  return true;
}

// The scaled forms are inline: every result row writes seven fields, of
// widths and decimals the call sites fix, and the calls and the general loops
// would cost a good part of the work.
TAMSOR_INLINE bool fixed_by_scaling(char* out, int w, int d, double v) {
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
  if (len > w) return false;  // too wide: the general formatter narrows the field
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

TAMSOR_INLINE bool expo_by_scaling(char* out, int w, int d, double v) {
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

}  // namespace scaled


}  // namespace tamsor
