// The pure-computation floor of a whole run: linked in place of the results
// table, this output() formats and writes nothing. The program built with it
// runs the same dialogue, kinematics, cone searches and angle finding as
// tamsor for the same answer deck; only the result blocks are left out. It
// counts the rows the table would have written and reports them on the
// standard error stream at the end of the run.

#include <cmath>
#include <cstdio>

#include "output/result_tables.h"
#include "state/state.h"

namespace {
long long blocks = 0;
long long rows = 0;

struct Report {
  ~Report() { std::fprintf(stderr, "compute floor: %lld blocks, %lld rows\n", blocks, rows); }
} report;
}  // namespace

namespace tamsor {

void output(double, double, double, double, int row_count) {
  ++blocks;
  for (int i = 1; i <= row_count; ++i) {
    // The table ends at a repeated c.m. angle, as the real one does.
    if (i >= 2 && std::fabs(outp.cm_angle(i) - outp.cm_angle(i - 1)) < 1e-10) break;
    ++rows;
  }
}

}  // namespace tamsor
