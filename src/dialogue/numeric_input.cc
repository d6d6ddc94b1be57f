#include "dialogue/numeric_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/console.h"
#include "text/text_record.h"

namespace tamsor {

namespace {

constexpr int answer_width = 12;
constexpr int integer_window = 9;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field with a point: optional sign, digits with one point, digits, where
// blanks after the first non-blank count as zero digits; an exponent (E or e,
// optional sign, digits) may follow. At least one digit (a blank counts) needed.
bool read_real(std::string_view f, double& value) {
  std::size_t i = 0, n = f.size();
  while (i < n && f[i] == ' ') ++i;
  std::string text;
  if (i < n && (f[i] == '+' || f[i] == '-')) text += f[i++];
  bool point = false;
  int digits = 0;
  for (; i < n; ++i) {
    char c = f[i];
    if (c == ' ') c = '0';
    if (is_digit(c)) {
      text += c;
      ++digits;
    } else if (c == '.') {
      if (point) return false;
      point = true;
      text += c;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < n) {
    if (f[i] != 'E' && f[i] != 'e') return false;
    ++i;
    while (i < n && f[i] == ' ') ++i;  // blanks directly after the letter
    std::size_t last = n;
    while (last > i && f[last - 1] == ' ') --last;  // blanks after the exponent
    text += 'e';
    if (i < last && (f[i] == '+' || f[i] == '-')) text += f[i++];
    int exp_digits = 0;
    for (; i < last; ++i) {
      char c = f[i] == ' ' ? '0' : f[i];
      if (!is_digit(c)) return false;
      text += c;
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

// A field without a point: only its first 9 characters count. They must be an
// optional sign followed by digits, blanks around and between them ignored. The
// value ends at the first blank found from the field's second character on.
bool read_integer(std::string_view f, int& value) {
  std::string_view w = f.substr(0, integer_window);
  std::size_t i = 0, n = w.size();
  while (i < n && w[i] == ' ') ++i;
  if (i == n) {
    value = 0;
    return true;
  }
  bool sign = w[i] == '+' || w[i] == '-';
  if (sign) {
    // A lone sign, or a sign followed directly by a blank, is no number here.
    if (i + 1 >= n || w[i + 1] == ' ') return false;
    ++i;
  }
  for (; i < n; ++i)
    if (w[i] != ' ' && !is_digit(w[i])) return false;
  std::size_t end = n;
  for (std::size_t k = 1; k < n; ++k)
    if (w[k] == ' ') {
      end = k;
      break;
    }
  // The value: the characters before that blank, leading blank and sign included.
  long long v = 0;
  bool negative = false;
  for (std::size_t k = 0; k < end; ++k) {
    char c = w[k];
    if (c == '-') negative = true;
    else if (is_digit(c)) v = v * 10 + (c - '0');
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

bool read_field(std::string_view f, double& real, int& integer) {
  if (f.find(',') != std::string_view::npos) return false;  // a second comma
  if (f.find('.') != std::string_view::npos) return read_real(f, real);
  return read_integer(f, integer);
}

}  // namespace

std::optional<NumericAnswer> parse_numeric_answer(std::string_view answer) {
  NumericAnswer n;
  char a[answer_width];
  for (int k = 0; k < answer_width; ++k)
    a[k] = k < static_cast<int>(answer.size()) ? answer[k] : ' ';
  bool blank = true;
  for (char c : a)
    if (c != ' ') blank = false;
  if (blank) {
    n.empty = true;
    return n;
  }
  std::string_view all(a, answer_width);
  std::size_t comma = all.find(',');
  bool ok = true;
  if (comma == std::string_view::npos) {
    ok = read_field(all, n.first_real, n.first_integer);
  } else {
    a[comma] = ' ';
    if (comma > 0) ok = read_field(std::string_view(a, comma + 1), n.first_real, n.first_integer);
    if (ok) ok = read_field(all.substr(comma + 1), n.second_real, n.second_integer);
  }
  if (!ok) return std::nullopt;
  // A field whose real value is (nearly) zero but whose integer is not, such as
  // a count typed in the integer columns only, takes the integer as its value.
  constexpr double zero_real = 1e-7;
  if (std::fabs(n.first_real) <= zero_real && n.first_integer != 0) n.first_real = n.first_integer;
  if (std::fabs(n.second_real) <= zero_real && n.second_integer != 0)
    n.second_real = n.second_integer;
  return n;
}

NumericAnswer read_numeric_answer(Console& con) {
  for (;;) {
    if (std::optional<NumericAnswer> n = parse_numeric_answer(con.keyboard_line())) return *n;
    FreeRecord r;
    r.text(" Input ERROR, repeat input! ");
    con.screen_line(r.view());
  }
}

}  // namespace tamsor
