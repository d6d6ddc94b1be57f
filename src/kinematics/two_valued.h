// Energy ranges with two-valued solutions.
#pragma once

namespace tamsor {

/// For each selected level, the threshold and the highest projectile energy
/// with a forward cone (bisection on T over [ethr, ethr + 10000], at most 100
/// steps); reports both and keeps the limit in blank.cone_limit_inv. Exothermic
/// levels (Q > 1e-7) and elastic channels with m_A = m_D are passed over.
void dblval(int i_proj, int i_target, int i_out, int i_res, int selected_count);

}  // namespace tamsor
