/*
 * Formats a read error, omitting the line number unless it is positive.
 */
#include "stopping/stopping_table.h"

namespace tamsor::stopping {

std::string TableError::message() const {
  if (line > 0) return path + ":" + std::to_string(line) + ": " + reason;
  return path + ": " + reason;
}

}  // namespace tamsor::stopping
