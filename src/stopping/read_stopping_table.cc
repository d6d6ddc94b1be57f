/*
 * Reads a file whole, finds out which of four table formats it holds and hands the bytes to that
 * format's parser. read_stopping_table deals with the file itself and then calls
 * parse_stopping_table, which also serves bytes already in memory. Bytes that are not text are
 * turned away before a format is chosen, so the parsers see text only when called from here.
 */
#include "stopping/read_stopping_table.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "stopping/geant4_table.h"
#include "stopping/lise_table.h"
#include "stopping/plain_table.h"
#include "stopping/srim_table.h"
#include "stopping/table_text.h"

namespace tamsor::stopping {
namespace {

/// The first byte that no text table holds: NUL and the control characters
/// other than tab, line feed, carriage return (and form feed, which some
/// editors leave). Bytes of 0x80 and above pass: a name in the header may be
/// in Latin-1 or UTF-8.
std::optional<std::size_t> binary_byte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, bytes from 0x80 up are negative and would fall below 0x20, so a UTF-8
    // name would be refused.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return i;
    if (c == 0x7f) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string name_of(TableFormat format) {
  switch (format) {
    case TableFormat::srim: return "SRIM";
    case TableFormat::lise: return "LISE++";
    case TableFormat::geant4: return "Geant4";
    case TableFormat::plain: return "plain";
  }
  return "?";
}

std::optional<TableFormat> format_of(std::string_view bytes) {
  // The plain test comes last because it asks least, two numbers on the first data line; the
  // others look for phrases of their own format.
  if (looks_like_srim(bytes)) return TableFormat::srim;
  if (looks_like_lise(bytes)) return TableFormat::lise;
  if (looks_like_geant4(bytes)) return TableFormat::geant4;
  if (looks_like_plain(bytes)) return TableFormat::plain;
  return std::nullopt;
}

TableResult parse_stopping_table(std::string_view bytes, const std::string& path,
                                 const TableOptions& options) {
  if (const auto at = binary_byte(bytes)) {
    int line = 1;
    for (std::size_t i = 0; i < *at; ++i)
      if (bytes[i] == '\n') ++line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(bytes[*at]));
    return table_error(path, line,
                       std::string("not a text file: byte ") + hex + " at offset " +
                           std::to_string(*at) + " (a binary file, not a stopping table)");
  }
  // A format named in the options skips the recognition, but not the check for binary bytes above.
  const auto format = options.format ? options.format : format_of(bytes);
  if (!format)
    return table_error(path, 0,
                       "not a stopping table of a format known here (SRIM, LISE++, Geant4-style "
                       "or two columns of numbers)");
  switch (*format) {
    case TableFormat::srim: return parse_srim_table(bytes, path, options);
    case TableFormat::lise: return parse_lise_table(bytes, path, options);
    case TableFormat::geant4: return parse_geant4_table(bytes, path, options);
    case TableFormat::plain: return parse_plain_table(bytes, path, options);
  }
  return table_error(path, 0, "format not known");
}

TableResult read_stopping_table(const std::string& path, const TableOptions& options) {
  std::error_code ec;
  // With the error code the call does not throw: a path that does not exist gives false and ends
  // below as "cannot be opened".
  if (std::filesystem::is_directory(path, ec)) return table_error(path, 0, "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return table_error(path, 0, "cannot be opened");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Only the input stream is tested. Inserting an empty file sets the fail bit on the output
  // stream, which is no read error, so empty bytes go on to the parser.
  if (in.bad()) return table_error(path, 0, "cannot be read");
  return parse_stopping_table(bytes.str(), path, options);
}

}  // namespace tamsor::stopping
