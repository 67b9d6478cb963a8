// The message catalogue: every text the commands show or log, in one place.
// Each message begins with its id; the two record formats are printf formats.
#pragma once

#include <string>
#include <string_view>

namespace Messages {

inline constexpr char kArgumentsIncorrect[] = "qor0010 The command line arguments are incorrect.";
inline constexpr char kUnexpectedError[] = "qor0011 An unexpected error occurred.";
inline constexpr char kMemoryAllocationFailed[] = "qor0012 A memory allocation failed.";
inline constexpr char kInsufficientPermissions[] =
    "qor0013 This command was unable to run due to insufficient permissions.";
inline constexpr char kCommandStarted[] = "qor0100 Execution of the command started. Parameter=%s";
inline constexpr char kCommandEnded[] = "qor0101 Execution of the command ended. Return code=%d";
inline constexpr char kRecoveryManagerNotInstalled[] =
    "qor0407 VMware Site Recovery Manager is not installed.";
inline constexpr char kModuleNotInstalled[] =
    "qor0410 Aldren Tessavar Manager Vardel Module is not installed.";

// qorlog's messages. It only reads the log: none of them is ever logged.
inline constexpr char kLogNotFound[] =
    "qor0500 The command log cannot be found: the recovery manager's InstallPath cannot be read.";
// The file, then the cause as Windows words it and its code.
inline constexpr char kLogUnreadable[] = "qor0501 %s cannot be read: %s (error %lu)";
// The file, how many pieces, and the line of the first.
inline constexpr char kLinesNotOurs[] =
    "qor0502 Lines of %s that are no records of the commands were left out: %lu, the first on line %lu.";
inline constexpr char kTornLastLine[] =
    "qor0503 The last line of %s is not a whole record (one being written, or one cut short); it was left out.";
inline constexpr char kLogRotated[] =
    "qor0504 The log rotated while it was read, again and again: runs may be missing or listed twice.";
inline constexpr char kListingNotWritten[] = "qor0505 The list could not be written to standard output.";

// The record texts' fixed beginnings, the formats without "%s" and "%d", as a
// reader of the log recognises them.
inline constexpr std::string_view kCommandStartedPrefix(kCommandStarted, sizeof kCommandStarted - 1 - 2);
inline constexpr std::string_view kCommandEndedPrefix(kCommandEnded, sizeof kCommandEnded - 1 - 2);
static_assert(kCommandStartedPrefix.back() == '=' && kCommandEndedPrefix.back() == '=');

// "qor0100 ... Parameter=<text>", however long the text is.
std::string CommandStartedText(const std::string& parameter);
// "qor0101 ... Return code=<code>".
std::string CommandEndedText(int returnCode);

}  // namespace Messages
