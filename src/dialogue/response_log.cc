#include "dialogue/response_log.h"

#include "io/console.h"
#include "state/state.h"

namespace tamsor {

void log_reaction_heading(Console& con) {
  con.log_line(" Log of responses: ");
  con.log_line(comtit.title.sub(1, 50));
}

}  // namespace tamsor
