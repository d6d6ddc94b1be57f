/*
 * Maps the angle conventions to their words and back; the match is exact, so "Beam" or an empty
 * word gives none.
 */
#include "engine/cm_convention.h"

namespace tamsor {

std::string_view cm_convention_name(CmConvention c) {
  return c == CmConvention::light_partner ? "light-partner" : "beam";
}

std::optional<CmConvention> cm_convention_named(std::string_view name) {
  if (name == "beam") return CmConvention::beam;
  if (name == "light-partner") return CmConvention::light_partner;
  return std::nullopt;
}

}  // namespace tamsor
