/*
 * Copies a message up to its first blank, or whole without one.
 */
#include "CheckMessages.h"

#include <cstring>

namespace CheckMessages {

std::string MessageId(const char* message) { return std::string(message, strcspn(message, " ")); }

}  // namespace CheckMessages
