/*
 * Turns each kind of starting log into the exact bytes a run finds, and into the part of them that
 * must remain; the two differ for the torn tail alone.
 */
#include "StartingLogs.h"

#include "LogRecords.h"
#include "LogSizeLimit.h"

namespace {

// It has no CR LF at its end, which is what makes it torn.
const std::string kTornRecord = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 qor0101 Execution of the command ended. "
                                "Return code=1";

}  // namespace

const std::string kForeignLine = "Checked by the administrator; keep this log.";

std::string StartingLogBytes(StartingLog log) {
    switch (log) {
    case StartingLog::None:
        return "";
    case StartingLog::Whole:
        return LogOfSize(5000);
    case StartingLog::OverLimit:
        return LogOfSize(kLogSizeLimit + 1);
    case StartingLog::TornTail:
        return LogOfSize(5000) + kTornRecord;
    case StartingLog::ForeignTail:
        return LogOfSize(5000) + kForeignLine;
    }
    return "";
}

std::string KeptLogBytes(StartingLog log) {
    return log == StartingLog::TornTail ? LogOfSize(5000) : StartingLogBytes(log);
}
