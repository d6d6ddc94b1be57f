/*
 * Puts a caption and the reaction's title in the log; shorter titles pass whole.
 */
#include "dialogue/response_log.h"

#include <string_view>

#include "io/console.h"

namespace tamsor {

void log_reaction_heading(Console& con, const Reaction& r) {
  con.log_line(" Log of responses: ");
  con.log_line(std::string_view(r.title).substr(0, 50));
}

}  // namespace tamsor
