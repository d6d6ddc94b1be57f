// The computation of a valid request, written as it is computed: per block
// the head once, then its rows a piece of angles at a time; measured points a
// piece at a time. No piece outlives its writing, so the memory of a run does
// not grow with its rows.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "calc/calculation.h"
#include "calc/measured_points.h"
#include "calc/output.h"
#include "calc/target_setup.h"

namespace tamsor::calc {

/// Angles per piece of a block's rows, and measured points per piece.
inline constexpr std::size_t angles_per_piece = 4096;
inline constexpr std::size_t points_per_piece = 4096;

/// Computes the blocks of `req` (or its measured points, from `points`) and
/// hands them to every output, begin to end. `good` is asked after every
/// piece; when it says no, nothing more is computed. False when it stopped
/// so, or the points could not be read back.
/// With `target`, the beam is slowed to the reaction depth first and C and D
/// are followed out to the detector (measured points back to the vertex); a
/// passage the tables refuse stops the computation with its message in
/// `target_error`.
bool compute_and_write(const ReactionData& data, const Request& req, PointSpool* points,
                       std::span<Output* const> outputs, const std::function<bool()>& good,
                       const TargetSetup* target = nullptr, std::string* target_error = nullptr);

}  // namespace tamsor::calc
