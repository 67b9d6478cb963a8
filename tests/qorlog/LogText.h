// Log bytes for qorlog's tests, written by the writers' own FormatRecord so
// that what is read back is exactly what the commands write.
#pragma once

#include "Messages.h"
#include "RecordFormat.h"

#include <windows.h>

#include <string>

// Builds log text in memory: Started, Ended and Launched each turn a message into one record
// through Record, and callers join the returned strings in the order the log should hold them. At
// supplies fixed times, so a test can spell out the expected stamps as literals. Nothing here
// touches a file; writing the bytes is up to the caller.
inline constexpr char kGroupsSource[] = "..\\..\\src\\qorgroups\\MQorGroups";
inline constexpr char kProbeSource[] = "..\\..\\src\\qorprobe\\MQorProbe";
inline constexpr char kLookupSourceName[] = "..\\..\\src\\common\\CQorCommon";

// 2026/12/13 at the given time of day.
inline SYSTEMTIME At(WORD hour, WORD minute, WORD second, WORD millisecond = 0) {
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 13;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = millisecond;
    return time;
}

inline std::string Record(const SYSTEMTIME& time, DWORD processId, const char* source, const std::string& message,
                          int line = 60) {
    return FormatRecord(time, processId, source, line, message);
}

inline std::string Started(const SYSTEMTIME& time, DWORD processId, const std::string& parameter,
                           const char* source = kGroupsSource) {
    return Record(time, processId, source, Messages::CommandStartedText(parameter));
}

inline std::string Ended(const SYSTEMTIME& time, DWORD processId, int code, const char* source = kGroupsSource) {
    return Record(time, processId, source, Messages::CommandEndedText(code));
}

// Goes after Started with the same process id. Ended with 4 and then with 1 is then listed as
// exit=1 class=4; with no Ended it is class=none.
inline std::string Launched(const SYSTEMTIME& time, DWORD processId, const char* source = kGroupsSource) {
    return Started(time, processId,
                   "java.exe -cp \"C:\\SRM\\storage\\sra\\VelcoraTessavarManager\\SrmAdapter.jar\" "
                   "com.velcora.aldren.qvx.addon.vmware.srm.Qorgroups \"query\"",
                   source);
}
