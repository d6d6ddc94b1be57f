// Set-ups the tests of the reaction in a target share: tables of constant
// stopping (every loss is stopping times path, by hand) and of a power law
// (the shape of real electronic stopping), made ready for one particle, and a
// target with further layers built from them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "stopping/table_fixtures.h"
#include "target/target.h"

namespace tamsor::target::test {

template <class T>
T value(const stopping::LossResult<T>& r) {
  if (auto* e = std::get_if<stopping::LossError>(&r)) ADD_FAILURE() << e->message;
  return std::holds_alternative<T>(r) ? std::get<T>(r) : T{};
}

template <class T>
std::string error_of(const stopping::LossResult<T>& r) {
  if (!std::holds_alternative<stopping::LossError>(r)) {
    ADD_FAILURE() << "expected an error";
    return "";
  }
  return std::get<stopping::LossError>(r).message;
}

/// A table of constant stopping s (MeV/(mg/cm2)) from 1e-3 to 1e4 MeV for an
/// ion of charge z and mass m (u), kept alive by the set-up that uses it.
inline std::shared_ptr<stopping::StoppingTable> constant_table(double s, int z, double mass_u) {
  return std::make_shared<stopping::StoppingTable>(stopping::fixtures::table_of(
      [s](double) { return s; }, stopping::fixtures::zero, 1e-3, 1e4, 10, z, mass_u));
}

/// S = a E^-0.8 from 1e-3 to 1e4 MeV: the falling electronic stopping of a
/// light ion above its maximum.
inline std::shared_ptr<stopping::StoppingTable> power_table(double a, int z, double mass_u) {
  return std::make_shared<stopping::StoppingTable>(stopping::fixtures::table_of(
      [a](double e) { return a * std::pow(e, -0.8); }, stopping::fixtures::zero, 1e-3, 1e4,
      1.5, z, mass_u));
}

inline ParticleStopping ready(const stopping::StoppingTable& t,
                              stopping::StragglingModel m = stopping::StragglingModel::bohr) {
  return {value(stopping::stopping_for(t, {t.ion_z, t.ion_mass_u})), m};
}

/// Electrons per mg of CD2: 8 electrons per 16.0912 u (u = 1.66053906660e-21 mg).
inline constexpr double cd2_electrons_per_mg = 8 / (16.0912 * 1.66053906660e-21);

}  // namespace tamsor::target::test
