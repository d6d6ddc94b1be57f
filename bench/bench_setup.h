// Shared set-up of the microbenchmarks: the reaction 7Li(p,n)7Be just above its
// threshold as the engine takes it (a reaction, the channel of its ground state,
// the frame and cone of one energy, the row list), with every screen, log and
// results record going to a stream that discards what it is given.
#pragma once

#include <ostream>
#include <streambuf>
#include <vector>

#include "engine/cm_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/reaction.h"
#include "engine/as_printed/rows.h"
#include "io/console.h"

namespace tamsor_bench {

/// A stream buffer that accepts every character and keeps none, so that a
/// benchmark measures the building of records and not the disk.
class NullBuffer : public std::streambuf {
 public:
  NullBuffer() { setp(sink_, sink_ + sizeof sink_); }
  long long written() const { return written_ + (pptr() - pbase()); }

 protected:
  int_type overflow(int_type c) override {
    written_ += pptr() - pbase();
    setp(sink_, sink_ + sizeof sink_);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      ++written_;
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written_ += n;
    return n;
  }

 private:
  char sink_[4096];
  long long written_ = 0;
};

/// A console whose screen, response log and results file are one discarding
/// stream; the keyboard is empty and the folder the process's own.
tamsor::Console& null_console();

/// Bytes handed to the discarding stream so far.
long long null_bytes_written();

/// Rounded nuclear masses (u) of the four slots of 7Li(p,n)7Be.
inline constexpr double mass_p_u = 1.007276469;
inline constexpr double mass_li7_u = 7.014357915;
inline constexpr double mass_n_u = 1.008664915;
inline constexpr double mass_be7_u = 7.014734826;

/// 1.9 MeV: 17 keV above the threshold, inside the forward cone (half angle
/// about 44 degrees), so every laboratory angle has two solutions.
inline constexpr double energy_in_cone = 1.9;

/// One energy of the reaction as a series hands it to the engine: the
/// reaction, the channel of the ground state, the frame at the energy (the
/// series' momentum) and the cone of laboratory angles there.
struct Energy {
  tamsor::Reaction reaction;
  tamsor::Channel channel;
  double t = 0;
  tamsor::CmFrame frame{};
  tamsor::printed::Cone cone;
  double edge = 0;  ///< the c.m. edge the lab-angle search runs to
};

/// The reaction (title, masses in u, the standard unit, the ground state).
tamsor::Reaction li7_p_n();

/// The energy t of the reaction's ground state (t above its threshold).
Energy at_energy(double t);

/// `n` angles evenly spaced from `from` to `to` degrees.
std::vector<double> spaced_angles(int n, double from, double to);

/// The row list of 100 laboratory angles inside the cone at 1.9 MeV and one
/// beyond it: 200 rows, the forward solutions first, then the backward ones.
tamsor::printed::RowList lab_row_list(const Energy& e);

/// 200 c.m. angles over the whole range.
tamsor::printed::RowList cm_row_list();

/// Keeps a value alive and opaque to the optimiser through memory only. The
/// register alternative of benchmark::DoNotOptimize miscompiles doubles with
/// this GCC and benchmark 1.7.1 (the value seen afterwards is garbage), so the
/// doubles of the benchmarks go through this.
template <class T>
inline void keep(T& v) {
  asm volatile("" : "+m"(v) : : "memory");
}

}  // namespace tamsor_bench
