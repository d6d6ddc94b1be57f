// Text records: every line the program writes or reads. A fixed-layout line is
// built from literal texts and value fields; a free-form record is a list of
// items with fixed spacing rules. Input fields read numbers from fixed columns.
#pragma once

#include <cstring>
#include <iosfwd>
#include <string_view>

#include "text/scaled_fields.h"

namespace tamsor {

// The two forms behind put_fixed and put_expo: not for callers, who write every
// field through those two; here for the comparison that proves the fast form
// equal to the general one and for the benchmark that measures both.
namespace detail {

/// The fixed field of put_fixed (below) by scaling |v| by 10^d and rounding to an
/// integer; returns false, writing nothing, when that integer is not certain
/// (near a tie), when the value is too wide for the field or for NaN and
/// infinities.
bool put_fixed_scaled(char* out, int w, int d, double v);

/// The exponent field of put_expo by scaling to d + 1 significant digits and
/// rounding to an integer; returns false, writing nothing, when that integer is
/// not certain, for three-digit exponents, subnormals, NaN, infinities, d > 12
/// and fields too narrow.
bool put_expo_scaled(char* out, int w, int d, double v);

/// put_fixed through the general formatter (std::to_chars, the exact binary
/// value correctly rounded, ties to even); every field put_fixed_scaled declines,
/// among them every value too wide for its field.
void put_fixed_general(char* out, int w, int d, double v);

/// put_expo through the general formatter; every field put_expo_scaled declines.
void put_expo_general(char* out, int w, int d, double v);

}  // namespace detail

/// Writes `v` as a fixed-point field of exactly `w` characters with `d` decimals:
/// right-aligned, correctly rounded, the leading zero only when there is room, no
/// minus sign on an all-zero result. A value too wide for the field is written
/// with the most decimals below `d`, at least one, with which it fits; failing
/// that, from `w` = 8 on, as the exponent field of width `w` with `w` - 7 decimals
/// (put_expo); else as `w` asterisks. Inline: the fields of the result rows,
/// whose widths and decimals are constants, are then written without calls.
TAMSOR_INLINE void put_fixed(char* out, int w, int d, double v) {
  if (!scaled::fixed_by_scaling(out, w, d, v)) detail::put_fixed_general(out, w, d, v);
}

/// Writes `v` in exponent form with scale factor 1 (one digit before the point,
/// `d` after) in exactly `w` characters: "E+dd" for exponents up to 99, a sign and
/// three digits without the letter up to 999, asterisks beyond or when too wide.
TAMSOR_INLINE void put_expo(char* out, int w, int d, double v) {
  if (!scaled::expo_by_scaling(out, w, d, v)) detail::put_expo_general(out, w, d, v);
}

/// Writes the integer `v` right-aligned in `w` characters, asterisks when too wide.
void put_integer(char* out, int w, long long v);

/// Writes the integer `v` as exactly `w` digits with leading zeros; asterisks
/// for a negative value or one of more than `w` digits.
void put_zero_filled(char* out, int w, long long v);

/// Longest record the program builds (free-form records stay within 80 characters;
/// fixed layouts within this).
inline constexpr int max_record = 400;

/// A fixed-layout line under construction: literal texts and fields appended
/// left to right.
struct Record {
  char buf[max_record];
  int len = 0;

  Record& text(std::string_view s);
  Record& blanks(int n);
  Record& fixed(int w, int d, double v);
  Record& expo(int w, int d, double v);
  Record& integer(int w, long long v);
  Record& zero_filled(int w, long long v);
  std::string_view view() const { return std::string_view(buf, static_cast<std::size_t>(len)); }

  // Space left for a field of width w (fields never overrun the record).
  bool room(int w) const { return w >= 0 && len + w <= max_record; }
};

// The appending members are inline: the result rows are many, and their texts,
// widths and decimals are constants at the call sites.

inline Record& Record::text(std::string_view s) {
  int n = static_cast<int>(s.size());
  if (!room(n)) n = max_record - len;
  std::memcpy(buf + len, s.data(), static_cast<std::size_t>(n));
  len += n;
  return *this;
}

inline Record& Record::blanks(int n) {
  if (!room(n)) n = max_record - len;
  for (int i = 0; i < n; ++i) buf[len + i] = ' ';
  len += n;
  return *this;
}

TAMSOR_INLINE Record& Record::fixed(int w, int d, double v) {
  if (room(w)) {
    put_fixed(buf + len, w, d, v);
    len += w;
  }
  return *this;
}

TAMSOR_INLINE Record& Record::expo(int w, int d, double v) {
  if (room(w)) {
    put_expo(buf + len, w, d, v);
    len += w;
  }
  return *this;
}

/// A free-form record: one leading blank, then texts unchanged, integers in 11
/// characters, doubles with 16 significant digits (19 characters and 4 blanks) or
/// in a 22-character exponent form; a number after a text gets one blank before it.
struct FreeRecord {
  Record r;
  bool after_text = false;

  FreeRecord() { r.text(" "); }
  FreeRecord& text(std::string_view s);
  FreeRecord& integer(long long v);
  FreeRecord& real(double v);
  std::string_view view() const { return r.view(); }
};

/// The `w` characters of `line` from column `from` (1-based), filled up with
/// blanks where the line ends early.
std::string_view column_field(std::string_view line, int from, int w, char* buf);

/// Reads a real number from a fixed input field. Without a decimal point the last
/// `d` digits are decimals. Blanks are ignored, or with `blanks_as_zeros` count
/// as zeros after the first non-blank; an exponent (E, e, D or d) may follow; a
/// field of blanks only is 0. Returns false when the field does not read.
bool read_real_field(std::string_view field, int d, bool blanks_as_zeros, double& value);

/// Reads an integer from a fixed input field: an optional sign and digits, blanks
/// ignored or (with `blanks_as_zeros`) zeros after the first non-blank; blanks only
/// are 0. Returns false for any other character, a lone sign or a 32-bit overflow.
bool read_integer_field(std::string_view field, bool blanks_as_zeros, int& value);

}  // namespace tamsor
