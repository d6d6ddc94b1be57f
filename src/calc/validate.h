// Every rule of a valid tamsor-calc request, each with its message, in one
// place: what is refused before a mass is read, what the particles of the
// reaction decide, and the size of the whole request.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/notation.h"
#include "calc/request.h"

namespace tamsor::calc {

/// The largest projectile or level energy (MeV) and flight path (m) taken:
/// far beyond any experiment, and far enough below the largest double that
/// the squares and products of the kinematics (s = (m_A + m_B)^2 + 2 m_B T,
/// the Kallen function of s) stay finite.
inline constexpr double max_energy_mev = 1e100;
inline constexpr double max_flight_path_m = 1e100;

/// The largest request: rows asked for (levels of C x levels of D x
/// energies x angles, a block without angles counting as one) or measured
/// points (levels of C x energies x points). A block of this many angles, or
/// this many points, is computed and written in pieces within 100 MB.
inline constexpr double max_request_rows = 1e7;

/// Why a request is not run: the exit status and the message.
struct Refusal {
  int status = 2;
  std::string message;
};

/// The rules that need no masses: the energies, levels, angles, flight path,
/// the combinations of options, the outputs, the size of the request. Fills
/// req.physics with the energies (before --energy-per-u), levels and angles.
std::optional<Refusal> validate_request(CalcRequest& req);

/// The rules the particles decide: the charge states of C and D (1 to Z of a
/// charged particle; a neutral particle takes none), --energy-per-u, the
/// elastic scattering of --rutherford. Sets the charges of req.physics and
/// the energies in MeV.
std::optional<Refusal> validate_for_reaction(CalcRequest& req, const ReactionNotation& reaction);

/// The charge state `given` (absent: fully stripped) of particle x, named
/// `option` in the message: 1 to Z of a positive particle, Z to -1 of a
/// negative one; 0 refused for a charged particle; a neutral one takes none.
/// Sets q (absent for a neutral particle).
std::optional<Refusal> charge_state(const std::optional<int>& given, const Particle& x, const char* option,
                                    std::optional<int>& q);

/// Why particle x cannot be at the excitation energy `level` (MeV) added
/// to its mass: only a nucleus of two nucleons or more has levels here (0,
/// the ground state, suits every particle); the message without the option's name.
std::optional<std::string> entrance_level_problem(const Particle& x, double level);

/// A flight path (m) above 0 and at most max_flight_path_m; the message
/// without the option's name.
std::optional<std::string> flight_path_problem(double metres);

/// One measured point: a lab angle of 0 to 180 degrees and a kinetic energy
/// of 0 to max_energy_mev; the message without the place it came from.
std::optional<std::string> point_problem(double angle, double kinetic);

/// The rules of the target options that need no file: each target option
/// needs --target, the target needs the tables of the beam and of C, D's
/// layers D's table; the resolution needs --lab and its terms --resolution.
std::optional<Refusal> validate_target(const CalcRequest& req);

/// The number of measured points a request takes before its size passes the
/// limit (levels of C x energies x points).
double max_points(const CalcRequest& req);

/// The rules of the channel scan (--scan): the options it takes (the
/// energies, --level, --lab, the mass table, the outputs) and those it has no
/// use for, its sort order; with the projectile's mass number, the energies in
/// MeV of --energy-per-u.
std::optional<Refusal> validate_scan(CalcRequest& req);
std::optional<Refusal> validate_scan_energies(CalcRequest& req, int projectile_a);
/// The scan's own options (--ejectiles, --all-ejectiles, --sort) without --scan.
std::optional<Refusal> scan_options_alone(const CalcRequest& req);

/// The largest scan: lines (channels x energies x levels of D x angles) held
/// and written at once.
inline constexpr double max_scan_lines = 5e5;

/// The size of a scan (channels x energies x levels of D x angles, no angle
/// counting as one), against max_scan_lines.
std::optional<Refusal> scan_size(std::size_t channels, std::size_t energies, std::size_t levels, std::size_t angles);

}  // namespace tamsor::calc
