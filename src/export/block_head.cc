#include "export/block_head.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "export/cone.h"

namespace tamsor::xport {

namespace {

bool usable(const Field& f) { return f.kind == Field::Kind::number && std::isfinite(f.value); }

// T from S and the rest energies of A and B, with the bound that the rounding
// of S (half_s) and of the two rest energies gives to first order.
struct Worked {
  double value = 0.0, error = HUGE_VAL;
};

Worked from_s(double s, double half_s, const Field& a, const Field& b) {
  const double ma = a.value, mb = b.value;
  Worked w;
  w.value = (s - ma * ma - mb * mb) / (2.0 * mb) - ma;
  // T = (S - m_A^2) / (2 m_B) - m_B / 2 - m_A.
  w.error = half_s / (2.0 * mb) + half_unit(a) * (1.0 + ma / mb) +
            half_unit(b) * (std::fabs(s - ma * ma) / (2.0 * mb * mb) + 0.5);
  return w;
}

std::string worked_text(double value, double error) {
  char text[48];
  if (error <= 0.5) {
    int decimals = 4;
    while (decimals > 0 && error > 0.5 * std::pow(10.0, -decimals)) --decimals;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }
  // Not even the units: rounded to the smallest power of ten whose half covers
  // the bound, then written with the digits down to that unit (999999999.3 to
  // 10 MeV is 1.00000000E+09).
  const int unit = static_cast<int>(std::ceil(std::log10(2.0 * error)));
  const double rounded = std::round(value / std::pow(10.0, unit)) * std::pow(10.0, unit);
  const int exponent =
      rounded == 0.0 ? unit : static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  std::snprintf(text, sizeof text, "%.*E", std::max(exponent - unit, 0), rounded);
  return text;
}

}  // namespace

IncidentEnergy incident_energy(const Block& b) {
  IncidentEnergy e;
  e.value = std::numeric_limits<double>::quiet_NaN();
  if (usable(b.lab_energy)) {
    e.source = IncidentEnergy::Source::printed;
    e.text = b.lab_energy.export_text();
    e.value = b.lab_energy.value;
    e.error = half_unit(b.lab_energy);
  }
  const Field& ma = b.rest_energy[0];
  const Field& mb = b.rest_energy[1];
  if (!usable(ma) || !usable(mb) || mb.value <= 0) return e;

  Worked best;
  IncidentEnergy::Source source = IncidentEnergy::Source::none;
  if (usable(b.cm_energy) && b.cm_energy.value > 0) {
    const double w = b.cm_energy.value;
    best = from_s(w * w, 2.0 * w * half_unit(b.cm_energy), ma, mb);
    source = IncidentEnergy::Source::total_energy;
  }
  if (usable(b.invariant_s) && b.invariant_s.value > 0) {
    Worked s = from_s(b.invariant_s.value, half_unit(b.invariant_s), ma, mb);
    if (s.error < best.error) {
      best = s;
      source = IncidentEnergy::Source::invariant_s;
    }
  }
  if (source == IncidentEnergy::Source::none || !std::isfinite(best.value)) return e;
  if (e.source == IncidentEnergy::Source::printed && !(best.error < e.error)) return e;
  e.source = source;
  e.text = worked_text(best.value, best.error);
  e.value = std::strtod(e.text.c_str(), nullptr);
  e.error = best.error;
  return e;
}

std::string head_key(const Block& b) {
  std::string key = b.title;
  for (const Field* f : {&b.lab_energy, &b.lab_momentum, &b.cm_energy, &b.invariant_s,
                         &b.rest_energy[3], &b.mass_u[3]}) {
    key += '|';
    key += f->printed;
  }
  key += b.level_energy ? "|level " + b.level_energy->printed : std::string("|no level");
  return key;
}

}  // namespace tamsor::xport
