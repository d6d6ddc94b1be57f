#include "dialogue/response_log.h"

#include "io/console.h"
#include "state/state.h"

namespace tamsor {

void loginp() {
  log_line(" Log of responses: ");
  log_line(comtit.title.sub(1, 50));
}

}  // namespace tamsor
