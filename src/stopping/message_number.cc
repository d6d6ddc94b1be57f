/*
 * Prints a double with %g, which drops trailing zeros and uses exponents for extreme values.
 */
#include "stopping/message_number.h"

#include <cstdio>

namespace tamsor::stopping {

std::string number_text(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace tamsor::stopping
