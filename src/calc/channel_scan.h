// The channel scan of tamsor-calc: for a projectile on a target, the exit
// channels B(A,C)D with C from a list (or every nuclide of the table lighter
// than the compound nucleus), D by the conservation of Z and A, each built
// exactly as tamsor-calc builds a reaction given alone (read_notation, then
// masses_from_table), so that their Q-values, thresholds and lines are those
// of the reaction computed by itself; the channels the table cannot serve,
// with the reason.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/masses.h"
#include "calc/notation.h"
#include "calc/request.h"
#include "calc/validate.h"
#include "engine/channel_scan.h"
#include "engine/reaction.h"

namespace tamsor::calc {

/// The entrance pair of a scan, "208Pb(a,*)": projectile, target and the
/// compound nucleus they make.
struct ScanEntrance {
  Particle a, b;
  Nuclide compound;
  std::string text;  ///< "208Pb(a,*)"
};

/// Reads "B(A,*)"; nothing with the message (the part at fault, the nearest
/// valid spelling of a name) when it is not that.
std::optional<ScanEntrance> read_scan_entrance(std::string_view text, const KnownNuclides& known,
                                               std::string& error);

/// The outgoing particles tried by default.
inline constexpr std::array<std::string_view, 7> default_ejectiles = {"g", "n", "p", "d", "t", "3He", "a"};

/// Why a channel is left out of a scan.
enum class LeftOutWhy {
  no_nucleus,    ///< no nucleus has the Z and A that D would have
  not_in_table,  ///< C or D has no line in the table
  estimate,      ///< the table gives the mass of C or D as an estimate only
  other,         ///< the mass look-up refused it otherwise (its message)
};

struct LeftOut {
  std::string reaction;  ///< "208Pb(a,2He)", D as it would be
  LeftOutWhy why = LeftOutWhy::other;
  std::string reason;
};

/// The channels of a scan in the order tried: their notations and reactions
/// (masses from the table), and those left out.
struct ScanCandidates {
  std::vector<std::string> ejectiles;  ///< the names of C tried, as a list names them (empty for all)
  std::vector<ReactionNotation> notations;
  std::vector<Reaction> reactions;
  std::vector<LeftOut> left_out;
};

/// The channels of `entrance` with C from `ejectiles` (names; empty: the
/// default list), or with `all` every nuclide of the table whose A is below
/// the compound nucleus's (and g); D by conservation. False with the message
/// for a name of `ejectiles` that is no particle of a mass table.
bool scan_candidates(const TableFile& table, const ScanEntrance& entrance,
                     std::span<const std::string> ejectiles, bool all, bool atomic,
                     ScanCandidates& out, std::string& error);

/// Everything a scan's writers show.
struct ScanResult {
  ScanEntrance entrance;
  std::string mass_source;
  bool atomic = false;
  double mev_per_u = standard_mev_per_u;
  bool all_ejectiles = false;
  ScanAsk ask;
  ScanCandidates candidates;
  ChannelScan scan;
};

/// The text of a line's note: closed with its threshold, beyond C's cone,
/// C at rest; empty for a line with its solution.
std::string scan_line_note(const ScanLine& line);

/// The writers of a scan: aligned table, CSV (RFC 4180), JSON, each whole
/// onto `out`, in pieces of output_piece_bytes.
enum class ScanFormat { table, csv, json };
void write_scan(const ScanResult& r, ScanFormat format, std::ostream& out);

/// The columns of the scan's CSV and JSON lines, for --help.
std::string scan_columns_help();

/// The scan of `entrance` over `table` (ejectiles, all, atomic as for
/// scan_candidates; the ground state of D always among the levels): nothing,
/// with `result` filled, or the refusal (A or B without a mass, an ejectile
/// that is none, a scan beyond max_scan_lines).
std::optional<Refusal> scan_of(const TableFile& table, const ScanEntrance& entrance,
                               std::span<const std::string> ejectiles, bool all, bool atomic, const ScanAsk& ask,
                               ScanResult& result);

/// Runs `tamsor-calc --scan` for the request (validate_request passed):
/// returns the exit status, the results on `out` or the CSV file, messages on `err`.
int run_scan(CalcRequest& req, std::ostream& out, std::ostream& err);

}  // namespace tamsor::calc
