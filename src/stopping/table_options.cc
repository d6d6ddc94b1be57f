/*
 * Maps the names a user types for a table format or a LISE++ method to their enum values,
 * comparing the whole lower-cased name, so an unknown, partial or blank-padded spelling gives
 * nothing.
 */
#include "stopping/table_options.h"

#include <cctype>

namespace tamsor::stopping {
namespace {

std::string lower(std::string_view text) {
  std::string out;
  // std::tolower takes only values an unsigned char can hold (or EOF), so a negative char must be
  // cast first.
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<TableFormat> format_named(std::string_view name) {
  const std::string key = lower(name);
  if (key == "srim") return TableFormat::srim;
  if (key == "lise" || key == "lise++") return TableFormat::lise;
  if (key == "geant4" || key == "g4") return TableFormat::geant4;
  if (key == "plain") return TableFormat::plain;
  return std::nullopt;
}

std::optional<LiseMethod> lise_method_named(std::string_view name) {
  const std::string key = lower(name);
  if (key == "0" || key == "hubert") return LiseMethod::hubert;
  if (key == "1" || key == "ziegler") return LiseMethod::ziegler;
  if (key == "2" || key == "atima" || key == "atima-ls") return LiseMethod::atima_ls;
  if (key == "3" || key == "atima-no-ls") return LiseMethod::atima_no_ls;
  return std::nullopt;
}

}  // namespace tamsor::stopping
