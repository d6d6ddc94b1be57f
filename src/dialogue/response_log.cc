#include "dialogue/response_log.h"

namespace tamsor {

void loginp() {}

}  // namespace tamsor
