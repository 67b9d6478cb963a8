// The longest record the commands can write, and how it is reckoned. A line
// that a writer left without its line feed, because it was ended in the middle
// of a record, is never longer than this less the line feed; the log uses the
// bound to tell such a line from text that no writer of ours left there.
#pragma once

#include "LaunchLine.h"
#include "Messages.h"
#include "ParameterText.h"

#include <cstddef>

// The longest source name a record of the commands carries:
// "..\..\src\qorgroups\MQorGroups" and "..\..\src\qormodule\MQorModule". Each
// source that names itself in records checks its name against this.
inline constexpr size_t kLongestSourceName = 30;

// The launch record is the longest, field by field:
//   time stamp and blank      25  "30827/12/31 23:59:59.999 ": the year has no
//                                 fill, and GetLocalTime's years run to 30827
//   process id and blank      11  a DWORD, "4294967295"
//   source name and blank     31  kLongestSourceName
//   line and blank            12  an int, "-2147483648"
//   "qor0100 ... Parameter="  52  the message before the launch line
//   launch line            24573  at most 8191 characters of the ANSI code
//                                 page (a longer line is refused before it is
//                                 recorded), each written in at most three
//                                 bytes: two for a double-byte character or
//                                 for a control character in caret notation
//                                 ("^["), three for a character of UTF-8,
//                                 which Windows also offers as the ANSI code
//                                 page
//   CR LF                      2
// 24,706 bytes in all. The start record is shorter: its parameter text is cut
// to 1800 bytes, which caret notation makes at most 3600. Every other message
// is a fixed text or a return code.
inline constexpr size_t kLongestCharacterInRecord = 3;
inline constexpr size_t kLaunchRecordMessagePrefix = sizeof Messages::kCommandStarted - 1 - 2;  // without "%s"
inline constexpr size_t kLongestRecord = 25 + 11 + (kLongestSourceName + 1) + 12 + kLaunchRecordMessagePrefix +
                                         kLongestCharacterInRecord * kInterpreterLineLimit + 2;

static_assert(kLaunchRecordMessagePrefix == 52);
static_assert(2 * kParameterTextLimit < kLongestCharacterInRecord * kInterpreterLineLimit,
              "the start record must not be longer than the launch record");
