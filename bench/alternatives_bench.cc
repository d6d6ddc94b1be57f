// Measured alternatives for the two costs that dominate a result row, kept
// here as the evidence behind the forms the program uses now:
//
//  1. Field formatting. put_fixed and put_expo first scale the value to an
//     integer and write its digits where the rounding is certain, and go to
//     std::to_chars with a precision otherwise (which gives the same correctly
//     rounded digits as printf in the C locale). Timed here: the library
//     against std::to_chars alone.
//  2. The laboratory-angle search. Each trial of the search with every trial
//     evaluated calls components_at, which also computes the solid-angle factor
//     that the search does not use, and divides the same two velocity ratios
//     again. Evaluating only the three components, with the ratios divided once
//     per row, gives bit-identical components and angles. (The program's search
//     skips the trials whose outcome the closed-form root decides; see
//     engine/as_printed/lab_angle_search.h.)
//
// Before benchmarking, each alternative is checked against the library on many
// values: any difference aborts the run with a message.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bench_setup.h"
#include "text/text_record.h"
#include "engine/as_printed/cone.h"
#include "engine/as_printed/lab_angle_search.h"

using namespace tamsor;
using namespace tamsor_bench;

namespace {

// ---- 1. fields through std::to_chars ---------------------------------------

void right_align(char* out, int w, const char* s, int n) {
  if (n > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
}

bool all_digits_zero(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] >= '1' && s[i] <= '9') return false;
  return true;
}

// v with d decimals in the field when it fits there.
bool fixed_fits_tc(char* out, int w, int d, double v) {
  char s[400];
  auto [end, ec] = std::to_chars(s, s + sizeof s - 2, v, std::chars_format::fixed, d);
  if (ec != std::errc()) return false;
  int n = static_cast<int>(end - s);
  if (d == 0) s[n++] = '.';
  char* p = s;
  if (p[0] == '-' && all_digits_zero(p + 1, n - 1)) {
    ++p;
    --n;
  }
  if (n > w) {
    if (p[0] == '0' && p[1] == '.') {
      ++p;
      --n;
    } else if (p[0] == '-' && p[1] == '0' && p[2] == '.') {
      p[1] = '-';
      ++p;
      --n;
    }
  }
  if (n > w) return false;
  right_align(out, w, p, n);
  return true;
}

void expo_tc(char* out, int w, int d, double v);

// A value too wide for d decimals: fewer decimals, then the exponent form.
void fixed_tc(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) {
    put_fixed(out, w, d, v);
    return;
  }
  if (fixed_fits_tc(out, w, d, v)) return;
  for (int fewer = d - 1; fewer >= 1; --fewer)
    if (fixed_fits_tc(out, w, fewer, v)) return;
  if (w >= 8) expo_tc(out, w, w - 7, v);
  else std::memset(out, '*', static_cast<std::size_t>(w));
}

void expo_tc(char* out, int w, int d, double v) {
  if (!std::isfinite(v)) {
    put_expo(out, w, d, v);
    return;
  }
  char s[80];
  auto [end, ec] = std::to_chars(s, s + 64, v, std::chars_format::scientific, d);
  if (ec != std::errc()) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  char* e = static_cast<char*>(std::memchr(s, 'e', static_cast<std::size_t>(end - s)));
  char sign = e[1];
  int mag = 0;
  for (char* q = e + 2; q < end; ++q) mag = mag * 10 + (*q - '0');
  char* p = s;
  int m = static_cast<int>(e - s);
  if (p[0] == '-' && all_digits_zero(p + 1, m - 1)) {
    ++p;
    --m;
  }
  char* t = p + m;
  if (mag <= 99) {
    *t++ = 'E';
    *t++ = sign;
    *t++ = static_cast<char>('0' + mag / 10);
    *t++ = static_cast<char>('0' + mag % 10);
  } else if (mag <= 999) {
    *t++ = sign;
    *t++ = static_cast<char>('0' + mag / 100);
    *t++ = static_cast<char>('0' + mag / 10 % 10);
    *t++ = static_cast<char>('0' + mag % 10);
  } else {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  right_align(out, w, p, static_cast<int>(t - p));
}

// The field forms of the result tables and of the head of a block.
struct Form {
  bool expo;
  int w, d;
};
constexpr Form forms[] = {{false, 6, 2},  {false, 10, 5}, {false, 10, 3}, {false, 10, 4},
                          {false, 11, 4}, {false, 6, 4},  {false, 7, 4},  {false, 8, 4},
                          {false, 9, 4},  {false, 12, 4}, {false, 15, 7}, {false, 13, 9},
                          {false, 12, 7}, {false, 9, 5},  {false, 9, 3},  {true, 10, 3},
                          {true, 11, 4},  {true, 12, 4},  {true, 14, 6}};

void check_fields() {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> expo(-12, 14);
  long long checked = 0;
  auto one = [&](double v) {
    for (const Form& f : forms) {
      char a[64], b[64];
      if (f.expo) {
        put_expo(a, f.w, f.d, v);
        expo_tc(b, f.w, f.d, v);
      } else {
        put_fixed(a, f.w, f.d, v);
        fixed_tc(b, f.w, f.d, v);
      }
      if (std::memcmp(a, b, static_cast<std::size_t>(f.w)) != 0) {
        std::fprintf(stderr, "field mismatch for %.17g in %s %d.%d: '%.*s' vs '%.*s'\n", v,
                     f.expo ? "exponent" : "fixed", f.w, f.d, f.w, a, f.w, b);
        std::abort();
      }
      ++checked;
    }
  };
  for (int k = 0; k < 300000; ++k) one(mant(rng) * std::pow(10.0, expo(rng)));
  // Exact ties in binary, zeros of both signs, and values at the field limits.
  const double special[] = {0.0,      -0.0,     0.125,   0.375,  -0.125,   2.5,       -2.5,
                            0.005,    -0.005,   1e-300,  -1e-300, 9.99995,  999.995,   -0.0001,
                            1e100,    1e-100,   9.9995e99, 1.0,    0.99995,  -99.995,  123456.789};
  for (double v : special) one(v);
  std::fprintf(stderr, "fields: %lld formatted values identical to the library\n", checked);
}

void BM_field_library(benchmark::State& state) {
  const Form& f = forms[state.range(0)];
  char out[64];
  double v = f.expo ? -4.353e-3 : 12.3456789;
  for (auto _ : state) {
    keep(v);
    if (f.expo) put_expo(out, f.w, f.d, v);
    else put_fixed(out, f.w, f.d, v);
    keep(out);
  }
  state.SetLabel(f.expo ? "exponent 11.4, library" : "fixed 10.5, library");
}
BENCHMARK(BM_field_library)->Arg(1)->Arg(16);

void BM_field_to_chars(benchmark::State& state) {
  const Form& f = forms[state.range(0)];
  char out[64];
  double v = f.expo ? -4.353e-3 : 12.3456789;
  for (auto _ : state) {
    keep(v);
    if (f.expo) expo_tc(out, f.w, f.d, v);
    else fixed_tc(out, f.w, f.d, v);
    keep(out);
  }
  state.SetLabel(f.expo ? "exponent 11.4 via to_chars" : "fixed 10.5 via to_chars");
}
BENCHMARK(BM_field_to_chars)->Arg(1)->Arg(16);

// ---- 2. the laboratory-angle search on the components alone ----------------

struct Lean {
  double lab, cm, c_par, d_par, perp;
};

// find_lab_angle_every_trial with the components evaluated inline.
Lean search_lean(const CmFrame& f, double cm_edge, double angle) {
  Lean out{};
  const double gamma = f.cm_gamma;
  const double c_ratio = f.cm_beta / f.out.c_cm_beta;
  const double d_ratio = f.cm_beta / f.out.d_cm_beta;
  auto components = [&](double theta) {
    double s = std::fabs(std::sin(theta));
    double c = std::cos(theta);
    out.perp = s;
    out.c_par = gamma * (c + c_ratio);
    out.d_par = gamma * (d_ratio - c);
  };
  bool forward = angle >= 0;
  double t = std::fabs(angle);
  if (t > 179.99999) t = 179.99999;
  double theta = 0;
  if (forward) {
    double lo = 0;
    double hi = rad_per_deg * cm_edge;
    double previous_c_par = 0;
    for (int trial = 1; trial <= 40; ++trial) {
      theta = t > 1e-5 ? (lo + hi) * 0.5 : 0;
      components(theta);
      if (trial >= 2 && theta >= 3.1415915 && out.c_par * previous_c_par < 0) break;
      out.lab = printed::lab_angle_of_c(out.c_par, out.perp);
      if (out.lab < t) lo = theta;
      if (out.lab >= t) hi = theta;
      previous_c_par = out.c_par;
      if (t <= 1e-5 || std::fabs(hi - lo) < 1e-10) break;
    }
  } else {
    double target = 180 - t;
    double lo = rad_per_deg * cm_edge;
    double hi = rad_per_deg * 180;
    for (int trial = 1; trial <= 40; ++trial) {
      theta = (lo + hi) * 0.5;
      components(theta);
      out.lab = printed::lab_angle_of_c(out.c_par, out.perp);
      if (out.lab < target) hi = theta;
      if (out.lab >= target) lo = theta;
      if (std::fabs(hi - lo) < 1e-10) break;
    }
  }
  out.cm = theta;
  return out;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_search() {
  long long checked = 0;
  for (int k = 0; k < 40; ++k) {
    const Energy e = at_energy(1.8810 + 0.001 * k);  // across the cone range and beyond it
    for (int i = 0; i <= 400; ++i) {
      const double entry = -180 + 0.9 * i;
      const printed::LabAngleSolution s =
          printed::detail::find_lab_angle_every_trial(e.frame, e.channel.m.c, e.edge, entry);
      const Lean lean = search_lean(e.frame, e.edge, entry);
      const double a[] = {s.lab_angle, s.cm_angle, s.k.c_par, s.k.d_par, s.k.perp};
      const double b[] = {lean.lab, lean.cm, lean.c_par, lean.d_par, lean.perp};
      for (int j = 0; j < 5; ++j)
        if (!same_bits(a[j], b[j])) {
          std::fprintf(stderr, "search mismatch at %.17g MeV, entry %.17g, output %d\n", e.t,
                       entry, j);
          std::abort();
        }
      ++checked;
    }
  }
  std::fprintf(stderr, "searches: %lld laboratory-angle searches bit-identical\n", checked);
}

// The engine's searches: with every trial evaluated (0) and as the rows run it (1).
void BM_search_library(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  const double entry = state.range(0) == 0 ? 30.0 : -150.0;
  const bool fast = state.range(1) == 1;
  for (auto _ : state) {
    double a = entry;
    keep(a);
    printed::LabAngleSolution s =
        fast ? printed::find_lab_angle(e.frame, e.channel.m.c, e.edge, a)
             : printed::detail::find_lab_angle_every_trial(e.frame, e.channel.m.c, e.edge, a);
    keep(s);
  }
  state.SetLabel(std::string(fast ? "find_lab_angle" : "find_lab_angle_every_trial") +
                 (state.range(0) == 0 ? " forward 30 deg" : " backward 30 deg"));
}
BENCHMARK(BM_search_library)->ArgsProduct({{0, 1}, {0, 1}});

void BM_search_components_only(benchmark::State& state) {
  const Energy e = at_energy(energy_in_cone);
  const double entry = state.range(0) == 0 ? 30.0 : -150.0;
  for (auto _ : state) {
    double a = entry;
    keep(a);
    Lean s = search_lean(e.frame, e.edge, a);
    keep(s);
  }
  state.SetLabel(state.range(0) == 0 ? "lean forward 30 deg" : "lean backward 30 deg");
}
BENCHMARK(BM_search_components_only)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  check_fields();
  check_search();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
