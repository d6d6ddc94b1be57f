// Fixed-column input fields of the mass table and of particle files: a field
// of w characters cut from a line at a column (filled up with blanks past the
// line's end), read as a real number with d implied decimals or as an integer,
// blanks ignored or read as zeros after the first non-blank. The readers are
// compared with an independent reading of the same rules for every field
// without an exponent letter.
//
// Input: byte 0 the column (1..64), byte 1 the width (1..64), byte 2 the
// implied decimals (0..9) and the blank rule, the rest the line.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/text_record.h"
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
  return 0;
}
