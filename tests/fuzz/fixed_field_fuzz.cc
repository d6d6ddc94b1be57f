// Fixed-column fields of the mass table and of particle files: a field of w
// characters cut from a line at a column (filled up with blanks past the
// line's end), read as a real number with d implied decimals or as an integer,
// blanks ignored or read as zeros after the first non-blank. The readers are
// compared with an independent reading of the same rules for every field
// without an exponent letter.
//
// The writer's side, as a particle file is written and read again: a value
// written as fixed w.d by put_fixed reads back as the number the field shows,
// within half a unit of its last digit of the value. The field shows d
// decimals; a value too wide for them fills the field with the most decimals
// below d that fit it, at least one, or else, from w = 8 on, takes the exponent
// form with w - 7 decimals (which does not read back when its exponent has three
// digits and so no letter); only fields narrower than 8 are asterisks. The values
// written are the one read from the field and the line's first eight bytes
// taken as a double.
//
// Input: byte 0 the column (1..64), byte 1 the width (1..64), byte 2 the
// implied decimals (0..9) and the blank rule, the rest the line.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/text_record.h"
#include "fuzz_support.h"

namespace {

// The field with its blanks dropped, or turned into zeros after the first
// non-blank; false when a character is neither blank, digit, sign nor point.
bool compact(std::string_view f, bool blanks_as_zeros, std::string& out) {
  out.clear();
  bool seen = false;
  for (char c : f) {
    if (c == ' ') {
      if (!seen || !blanks_as_zeros) continue;
      c = '0';
    }
    seen = true;
    if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    out += c;
  }
  return true;
}

bool reference_real(std::string_view f, int d, bool blanks_as_zeros, double& value) {
  std::string s;
  if (!compact(f, blanks_as_zeros, s)) return false;
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  std::string sign;
  if (s[0] == '+' || s[0] == '-') sign = s[i++];
  std::string digits = s.substr(i);
  std::size_t point = digits.find('.');
  if (digits.find_first_of("+-") != std::string::npos) return false;
  if (point != std::string::npos && digits.find('.', point + 1) != std::string::npos) return false;
  if (digits.find_first_of("0123456789") == std::string::npos) return false;
  std::string text;
  if (point != std::string::npos) {
    text = sign + digits;
  } else {
    // no point: the last d digits are decimals
    std::string z = std::string(d, '0') + digits;
    text = sign + z.substr(0, z.size() - d) + "." + z.substr(z.size() - d);
  }
  value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value);
}

bool reference_integer(std::string_view f, bool blanks_as_zeros, int& value) {
  std::string s;
  if (!compact(f, blanks_as_zeros, s)) return false;
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
  std::string digits = s.substr(i);
  std::size_t nz = digits.find_first_not_of('0');
  digits = nz == std::string::npos ? "0" : digits.substr(nz);
  if (digits.size() > 10) return false;
  long long v = std::stoll(digits);
  if (s[0] == '-') v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = static_cast<int>(v);
  return true;
}

// The length of v with dd decimals under the fixed-field rules (no minus sign on
// all-zero digits, no zero before the point when the text is wider than w).
int fixed_length(int w, int dd, double v) {
  char b[512];
  int n = std::snprintf(b, sizeof b, "%#.*f", dd, v);
  if (n >= static_cast<int>(sizeof b)) return n;
  std::string t = b;
  if (t[0] == '-' && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
  if (static_cast<int>(t.size()) > w) {
    std::size_t zero = t[0] == '-' ? 1 : 0;
    if (t.compare(zero, 2, "0.") == 0) t.erase(zero, 1);
  }
  return static_cast<int>(t.size());
}

bool all_of(std::string_view s, const char* set) {
  return s.find_first_not_of(set) == std::string_view::npos;
}

void check_written(double v, int w, int d, bool blanks_as_zeros) {
  char out[64];
  tamsor::put_fixed(out, w, d, v);
  std::string_view field(out, static_cast<std::size_t>(w));
  std::size_t first = field.find_first_not_of(' ');
  FUZZ_CHECK(first != std::string_view::npos);
  std::string text(field.substr(first));
  FUZZ_CHECK(text.find(' ') == std::string::npos);
  if (!std::isfinite(v)) {
    FUZZ_CHECK(text == "NaN" || text == "Infinity" || text == "-Infinity" || text == "Inf" ||
               text == "-Inf" || all_of(text, "*"));
    return;
  }
  // The fewest decimals a fixed form may take, and whether even they are too wide.
  const int least = d >= 2 ? 1 : d;
  const bool no_fixed_form = fixed_length(w, least, v) > w;
  if (text[0] == '*') {
    FUZZ_CHECK(first == 0 && all_of(text, "*"));
    FUZZ_CHECK(w < 8 && no_fixed_form);
    return;
  }
  std::size_t sign = text[0] == '-' ? 1 : 0;
  std::size_t point = text.find('.');
  FUZZ_CHECK(point != std::string::npos);
  std::size_t after = text.find_first_not_of("0123456789", point + 1);
  int shown_decimals = static_cast<int>((after == std::string::npos ? text.size() : after) -
                                        point - 1);
  double unit;  // of the last digit shown
  bool reads = true;
  if (after == std::string::npos) {
    // Fixed form: d decimals, or fewer that fill the field where d + 1 .. did not fit.
    FUZZ_CHECK(all_of(std::string_view(text).substr(sign, point - sign), "0123456789"));
    FUZZ_CHECK(shown_decimals == d || (shown_decimals >= 1 && shown_decimals < d && first == 0 &&
                                      fixed_length(w, shown_decimals + 1, v) > w));
    unit = std::pow(10.0, -shown_decimals);
    // Zero in a field of one character is the point alone, which holds no digit
    // to read.
    reads = text != ".";
  } else {
    // Exponent form: one digit before the point, w - 7 decimals, then E, sign and
    // two digits, or a sign and three digits.
    FUZZ_CHECK(w >= 8 && no_fixed_form);
    FUZZ_CHECK(point == sign + 1 && text[sign] >= '1' && text[sign] <= '9');
    FUZZ_CHECK(shown_decimals == w - 7);
    std::string_view e = std::string_view(text).substr(after);
    bool letter = e.size() == 4 && e[0] == 'E' && (e[1] == '+' || e[1] == '-') &&
                  all_of(e.substr(2), "0123456789");
    bool letterless = e.size() == 4 && (e[0] == '+' || e[0] == '-') &&
                      all_of(e.substr(1), "0123456789") && e[1] != '0';
    FUZZ_CHECK(letter || letterless);
    int exponent = std::atoi(std::string(e.substr(letter ? 1 : 0)).c_str());
    unit = std::pow(10.0, exponent - shown_decimals);
    reads = letter;
  }
  double back = -1;
  bool ok = tamsor::read_real_field(field, d, blanks_as_zeros, back);
  FUZZ_CHECK(ok == reads);
  if (!ok) return;
  FUZZ_CHECK(back == std::strtod(text.c_str(), nullptr));
  FUZZ_CHECK(std::fabs(back - v) <= 0.5 * unit * (1 + 1e-12) + std::fabs(v) * 0x1p-52);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int from = data[0] % 64 + 1;
  int w = data[1] % 64 + 1;
  int d = data[2] % 10;
  bool blanks_as_zeros = (data[2] & 0x80) != 0;
  std::string_view line(reinterpret_cast<const char*>(data) + 3, size - 3);

  char buf[64];
  std::string_view field = tamsor::column_field(line, from, w, buf);
  FUZZ_CHECK(field.size() == static_cast<std::size_t>(w));
  for (int k = 0; k < w; ++k) {
    std::size_t at = static_cast<std::size_t>(from - 1 + k);
    FUZZ_CHECK(field[k] == (at < line.size() ? line[at] : ' '));
  }

  double real = -1;
  bool real_ok = tamsor::read_real_field(field, d, blanks_as_zeros, real);
  if (real_ok) FUZZ_CHECK(std::isfinite(real));
  int integer = -1;
  bool integer_ok = tamsor::read_integer_field(field, blanks_as_zeros, integer);

  if (field.find_first_of("eEdD") == std::string_view::npos) {
    double ref_real = -1;
    bool ref_real_ok = reference_real(field, d, blanks_as_zeros, ref_real);
    FUZZ_CHECK(real_ok == ref_real_ok);
    if (real_ok) FUZZ_CHECK(real == ref_real);
  }
  int ref_integer = -1;
  bool ref_integer_ok = reference_integer(field, blanks_as_zeros, ref_integer);
  FUZZ_CHECK(integer_ok == ref_integer_ok);
  if (integer_ok) FUZZ_CHECK(integer == ref_integer);

  if (real_ok) check_written(real, w, d, blanks_as_zeros);
  if (line.size() >= 8) {
    double bits;
    std::memcpy(&bits, line.data(), sizeof bits);
    check_written(bits, w, d, blanks_as_zeros);
  }
  return 0;
}
