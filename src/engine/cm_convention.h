// Where a c.m. angle is measured from. Every angle of the engine is measured
// from the beam: the direction of the projectile in the c.m. system. In
// inverse kinematics (the projectile heavier than the target) experimenters
// quote the angle of the light particle from the direction of the light
// partner of the entrance channel, the target's in the c.m. system, which is
// opposite the beam's: the quoted angle is 180 degrees less the angle from the
// beam, so that a small quoted angle means a small momentum transfer as it does
// in normal kinematics. In normal kinematics the light partner is the
// projectile, and both conventions are the same.
#pragma once

#include <optional>
#include <string_view>

namespace tamsor {

enum class CmConvention {
  beam,           ///< from the projectile's direction in the c.m. system
  light_partner,  ///< from the direction of the lighter of A and B (the target in inverse kinematics)
};

/// "beam", "light-partner".
std::string_view cm_convention_name(CmConvention c);
/// The convention of its name; none for any other word.
std::optional<CmConvention> cm_convention_named(std::string_view name);

/// Whether the angles of convention c are measured from the target's
/// direction: the light partner with the projectile (rest energy m_a) heavier
/// than the target (m_b). With equal masses the projectile is the light
/// partner.
inline bool cm_from_target(CmConvention c, double m_a, double m_b) {
  return c == CmConvention::light_partner && m_a > m_b;
}

}  // namespace tamsor
