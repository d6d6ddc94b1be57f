// Shared set-up of the microbenchmarks: the reaction 7Li(p,n)7Be just above
// its threshold, prepared the way the run driver and the energy dialogue
// prepare it, with every screen, log and results record going to a stream
// that discards what it is given.
#pragma once

#include <ostream>
#include <streambuf>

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

/// Points the screen, the response log and the results file of the console at
/// one discarding stream; the keyboard stays empty.
void use_null_console();

/// Bytes handed to the discarding stream so far.
long long null_bytes_written();

/// Rounded nuclear masses (u) of the four slots of 7Li(p,n)7Be.
inline constexpr double mass_p_u = 1.007276469;
inline constexpr double mass_li7_u = 7.014357915;
inline constexpr double mass_n_u = 1.008664915;
inline constexpr double mass_be7_u = 7.014734826;

/// Resets the shared records and prepares the reaction as the run driver does
/// after the mass input: constants, title, masses in MeV, the Q-value, the
/// two-valued report (which sets the cone range) and the ground-state mass of D.
void prepare_reaction();

/// Fills the angle list with `n` angles evenly spaced from `from` to `to`
/// degrees and stores their count.
void spaced_angles(int n, double from, double to);

/// Runs the kinematics of one projectile energy (MeV) for the ground state,
/// with laboratory angles (cm_flag 0) or c.m. angles (cm_flag 1), exactly as
/// the angle set input hands it over. Afterwards the kinematic records, the
/// cone fields and the row results of that energy are set.
void one_energy(double t, int cm_flag);

/// Keeps a value alive and opaque to the optimiser through memory only. The
/// register alternative of benchmark::DoNotOptimize miscompiles doubles with
/// this GCC and benchmark 1.7.1 (the value seen afterwards is garbage), so the
/// doubles of the benchmarks go through this.
template <class T>
inline void keep(T& v) {
  asm volatile("" : "+m"(v) : : "memory");
}

}  // namespace tamsor_bench
