// The pure-computation floor of a whole run: linked in place of the writer of
// the result blocks, this write_result_block() formats and writes nothing. The
// program built with it runs the same dialogue, thresholds, cone searches,
// lab-angle searches and rows as tamsor for the same answer deck; only the
// result blocks are left out. It counts the rows the block would have written
// and reports them on the standard error stream at the end of the run.

#include <cmath>
#include <cstdio>

#include "engine/tolerances.h"
#include "report/result_block.h"

namespace {
long long blocks = 0;
long long rows_written = 0;

struct Report {
  ~Report() { std::fprintf(stderr, "compute floor: %lld blocks, %lld rows\n", blocks, rows_written); }
} report;
}  // namespace

namespace tamsor {

void write_result_block(Console&, const Reaction&, const Channel&, double, const CmFrame&,
                        const std::vector<printed::Row>& rows, int row_count) {
  ++blocks;
  for (int i = 0; i < row_count; ++i) {
    // A row repeating the c.m. angle of the row before it is left out, as in
    // the real block.
    const auto at = static_cast<std::size_t>(i);
    if (i >= 1 && std::fabs(rows[at].cm_angle_c - rows[at - 1].cm_angle_c) <
                      tolerance::repeated_cm_angle_deg)
      continue;
    ++rows_written;
  }
}

}  // namespace tamsor
