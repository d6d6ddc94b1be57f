#include "text/text_record.h"

#include "text/scaled_fields.h"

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

namespace {

// The fixed-point text of v with d decimals in s: correctly rounded, ties to
// even, as printf gives them; no minus sign on all-zero digits, and the zero
// before the point dropped when the text would not fit w otherwise. Returns
// its length; a text longer than the buffer, which no field of a record can
// hold, returns fixed_too_long and leaves s empty.
constexpr int fixed_text_size = 408;
constexpr int fixed_too_long = fixed_text_size;
static_assert(fixed_text_size - 2 > max_record);

TAMSOR_INLINE int fixed_text(char* s, int w, int d, double v) {
  auto [end, ec] = std::to_chars(s, s + fixed_text_size - 2, v, std::chars_format::fixed, d);
  if (ec != std::errc()) {
    s[0] = '\0';
    return fixed_too_long;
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
  return n;
}

// A finite v whose text `wide` with d decimals is too long for w: the most
// decimals below d, at least one, with which it fits; else the exponent form
// of width w with w - 7 decimals, which always has room from w = 8 on; else
// asterisks.
[[gnu::cold, gnu::noinline]] void put_fixed_too_narrow(char* out, int w, int d, double v,
                                                   const char* wide) {
  // Rounding to fewer decimals never loses a whole digit, nor then the sign:
  // k whole digits (not a lone zero) leave room for at most w - 1 - sign - k
  // decimals. Every text has at least its point and decimals.
  const char* p = wide;
  const int sign = *p == '-' ? 1 : 0;
  p += sign;
  int whole = 0;
  while (p[whole] >= '0' && p[whole] <= '9') ++whole;
  int most = whole > 0 && p[0] != '0' ? w - 1 - sign - whole : w - 1;
  if (most > d - 1) most = d - 1;
  char s[fixed_text_size];
  for (int fewer = most; fewer >= 1; --fewer) {
    int n = fixed_text(s, w, fewer, v);
    if (n <= w) {
      right_align(out, w, s, n);
      return;
    }
  }
  if (w >= 8) put_expo(out, w, w - 7, v);
  else fill(out, w, '*');
}

}  // namespace

void detail::put_fixed_general(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) {
    put_non_finite(out, w, v);
    return;
  }
  char s[fixed_text_size];
  int n = fixed_text(s, w, d, v);
  if (n <= w) right_align(out, w, s, n);
  else put_fixed_too_narrow(out, w, d, v, s);
}

void detail::put_expo_general(char* out, int w, int d, double v) {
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

bool detail::put_fixed_scaled(char* out, int w, int d, double v) {
  return scaled::fixed_by_scaling(out, w, d, v);
}
bool detail::put_expo_scaled(char* out, int w, int d, double v) {
  return scaled::expo_by_scaling(out, w, d, v);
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

Record& Record::integer(int w, long long v) {
  if (room(w)) {
    put_integer(buf + len, w, v);
    len += w;
  }
  return *this;
}

Record& Record::zero_filled(int w, long long v) {
  if (room(w)) {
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
