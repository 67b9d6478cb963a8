#include "Messages.h"

#include "FormatText.h"

namespace Messages {

// The record texts are built to their full length: a launch line has no bound
// of its own, so no fixed buffer may cut or overrun it.
std::string CommandStartedText(const std::string& parameter) {
    return FormatText(kCommandStarted, parameter.c_str());
}

std::string CommandEndedText(int returnCode) {
    return FormatText(kCommandEnded, returnCode);
}

}  // namespace Messages
