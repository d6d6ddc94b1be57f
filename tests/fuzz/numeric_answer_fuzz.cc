// Numeric answers: one line cut to 12 characters, split at the first comma,
// each field a real (with a point) or an integer (without). The parser is
// compared with an independent reading of the same rules for every answer
// without an exponent letter; read_numeric_answer is driven through the
// keyboard with the same line and must return with the parser's values.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "dialogue/numeric_input.h"
#include "fuzz_support.h"

namespace {

struct Field {
  bool ok = true;
  double real = 0;
  int integer = 0;
};

// A field with a point: leading blanks, an optional sign, then digits and one
// point in which every blank is a zero digit.
Field real_field(std::string_view f) {
  Field r;
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  std::string text;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) text += f[i++];
  int points = 0, digits = 0;
  for (; i < f.size(); ++i) {
    char c = f[i] == ' ' ? '0' : f[i];
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') ++digits;
    else r.ok = false;
    text += c;
  }
  if (points != 1 || digits == 0) r.ok = false;
  if (r.ok) r.real = std::strtod(text.c_str(), nullptr);
  return r;
}

// A field without a point: its first 9 characters are blanks, a sign and
// digits in this order (this program refuses a sign without a digit right
// after it); the value runs from the first character to the first blank at
// the second to ninth character.
Field integer_field(std::string_view f) {
  Field r;
  std::string_view w = f.substr(0, 9);
  std::size_t i = 0;
  while (i < w.size() && w[i] == ' ') ++i;
  if (i == w.size()) return r;
  if (w[i] == '+' || w[i] == '-') {
    if (i + 1 >= w.size() || w[i + 1] < '0' || w[i + 1] > '9') {
      r.ok = false;
      return r;
    }
    ++i;
  }
  for (; i < w.size(); ++i)
    if (w[i] != ' ' && (w[i] < '0' || w[i] > '9')) r.ok = false;
  if (!r.ok) return r;
  std::size_t end = w.size();
  for (std::size_t k = 1; k < w.size(); ++k)
    if (w[k] == ' ') {
      end = k;
      break;
    }
  std::string token(w.substr(0, end));
  long long v = std::strtoll(token.c_str(), nullptr, 10);
  r.integer = static_cast<int>(v);
  return r;
}

Field any_field(std::string_view f) {
  if (f.find(',') != std::string_view::npos) return Field{false};  // a second comma
  return f.find('.') != std::string_view::npos ? real_field(f) : integer_field(f);
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // One keyboard line: up to the first line end.
  const std::string_view typed = input.substr(0, input.find('\n'));
  // The keyboard drops one carriage return at the end of a line.
  std::string_view line = typed;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  const std::optional<tamsor::NumericAnswer> parsed = tamsor::parse_numeric_answer(line);
  const bool ok = parsed.has_value();
  const tamsor::NumericAnswer n = parsed.value_or(tamsor::NumericAnswer{});
  const double r1 = n.first_real, r2 = n.second_real;
  const int i1 = n.first_integer, i2 = n.second_integer;
  const bool empty = n.empty;
  FUZZ_CHECK(std::isfinite(r1) && std::isfinite(r2));
  if (empty) FUZZ_CHECK(ok && r1 == 0 && r2 == 0 && i1 == 0 && i2 == 0);

  // The independent reading, for answers without an exponent.
  char a[12];
  for (int k = 0; k < 12; ++k) a[k] = k < static_cast<int>(line.size()) ? line[k] : ' ';
  std::string_view all(a, 12);
  if (all.find_first_of("eEdD") == std::string_view::npos) {
    bool blank = all.find_first_not_of(' ') == std::string_view::npos;
    Field f1, f2;
    std::size_t c = all.find(',');
    if (!blank) {
      if (c == std::string_view::npos) {
        f1 = any_field(all);
      } else {
        a[c] = ' ';
        if (c > 0) f1 = any_field(std::string_view(a, c + 1));
        f2 = any_field(all.substr(c + 1));
      }
    }
    bool ref_ok = blank || (f1.ok && f2.ok);
    FUZZ_CHECK(ok == ref_ok);
    FUZZ_CHECK(empty == blank);
    if (ok && !blank) {
      if (std::fabs(f1.real) <= 1e-7 && f1.integer != 0) f1.real = f1.integer;
      if (std::fabs(f2.real) <= 1e-7 && f2.integer != 0) f2.real = f2.integer;
      FUZZ_CHECK(i1 == f1.integer && i2 == f2.integer);
      FUZZ_CHECK(same(r1, f1.real) && same(r2, f2.real));
    }
  }

  // read_numeric_answer reads the same line; a rejected line is followed by an
  // empty one, which always reads.
  fuzz::QuietConsole io(std::string(typed) + "\n\n");
  const tamsor::NumericAnswer read = tamsor::read_numeric_answer(io.con);
  if (ok) {
    FUZZ_CHECK(same(read.first_real, r1) && same(read.second_real, r2));
    FUZZ_CHECK(read.first_integer == i1 && read.second_integer == i2 && read.empty == empty);
  } else {
    FUZZ_CHECK(read.empty && read.first_real == 0 && read.second_real == 0);
    FUZZ_CHECK(read.first_integer == 0 && read.second_integer == 0);
  }
  return 0;
}
