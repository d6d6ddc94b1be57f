// The questions of tamsor-calc asked backwards: the energy given as a c.m.
// kinetic energy (--ecm) or as a level of the compound nucleus
// (--compound-ex), the beam energy from measured points of C (--beam-from-c),
// and where c.m. angles are measured from (--cm-convention). Checked before
// the masses are read, resolved into lab energies once they are, and the
// blocks of the beam energies found computed as every block is.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "calc/output.h"
#include "calc/validate.h"

namespace tamsor::calc {

/// The rules that need no masses: one source of the energy (--energy, --ecm,
/// --compound-ex or --beam-from-c), --energy-per-u only with --energy, the
/// measured pairs of --beam-from-c, the convention's name. The values of
/// --ecm and --compound-ex take the place of --energy's (checked as
/// energies); --beam-from-c keeps its pairs apart from --missing-mass's.
std::optional<Refusal> validate_inverse_request(CalcRequest& req);

/// With the masses: the lab energy of each c.m. energy and of each level of
/// the compound nucleus (its mass from the table the request reads, or D's
/// in capture), and the beam energies of each measured point of C for each
/// level of C and D. A level below A + B at rest, or a point no beam energy
/// reaches, is refused (status 2) with the point named.
std::optional<Refusal> resolve_inverse_request(CalcRequest& req, const ReactionData& data,
                                               const std::string& table_path);

/// The blocks of --beam-from-c, one per beam energy found, each with the row
/// of C at its c.m. angle (the measured lab angle in the row), handed to
/// every output as compute_and_write does.
bool write_beam_blocks(const ReactionData& data, const Request& req, std::span<Output* const> outputs,
                       const std::function<bool()>& good);

}  // namespace tamsor::calc
