/*
 * Scans captured bytes from the front and turns the first deviation into a text that says what is
 * wrong. LostOrBrokenRecords accepts a log that still carries the kept bytes, and otherwise looks
 * for them at the start of the backup. It leaves the judgement of the lines after them to
 * NotWholeRecords, directly or through KeptThenWholeRecords. StrayErrorText stands apart and looks
 * at standard error alone.
 */
#include "SweepChecks.h"

#include "RecordFormat.h"

#include <string_view>

namespace {

// A text shorter than `start` compares unequal, as substr stops at its end; an empty `start`
// matches everything.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// `bytes` as `kept`, its line end where it gains one, then whole records.
bool KeptThenWholeRecords(const std::string& bytes, const std::string& kept, bool keptGetsLineEnd) {
    if (!StartsWith(bytes, kept)) return false;
    std::string rest = bytes.substr(kept.size());
    if (keptGetsLineEnd) {
        // The run may have added nothing, so a bare `kept` passes: with "abc" kept, "abc" and
        // "abc\r\n" pass, "abcd" does not.
        if (rest.empty()) return true;
        if (!StartsWith(rest, "\r\n")) return false;
        rest = rest.substr(2);
    }
    return NotWholeRecords(rest).empty();
}

}  // namespace

std::string StrayErrorText(const std::string& err, const std::vector<std::string>& allowedTexts) {
    std::string_view rest(err);
    while (!rest.empty()) {
        if (StartsWith(rest, "\r\n")) {
            rest.remove_prefix(2);
            continue;
        }
        bool found = false;
        for (const std::string& text : allowedTexts) {
            // An empty text would match without shortening `rest`, and the loop would never end.
            // The first match wins, so of two texts where one begins the other, the longer must
            // come first.
            if (!text.empty() && StartsWith(rest, text)) {
                rest.remove_prefix(text.size());
                found = true;
                break;
            }
        }
        if (!found) return "standard error holds text of no catalogue: \"" + std::string(rest.substr(0, 80)) + "\"";
    }
    return {};
}

std::string NotWholeRecords(const std::string& bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lineFeed = bytes.find('\n', start);
        if (lineFeed == std::string::npos) return "the log ends in a line without its line end, at byte " +
                                                  std::to_string(start);
        std::string_view line(bytes.data() + start, lineFeed - start);
        // The line still carries its CR here, since only the line feed was cut off; the emptiness
        // test must precede back().
        if (line.empty() || line.back() != '\r' || line.substr(0, line.size() - 1).find('\r') != std::string::npos ||
            !StartsWithRecordStamp(line)) {
            return "the log holds a line that is no whole record, at byte " + std::to_string(start) + ": \"" +
                   std::string(line.substr(0, 80)) + "\"";
        }
        start = lineFeed + 1;
    }
    return {};
}

std::string LostOrBrokenRecords(const std::string& before, const std::string& kept, bool keptGetsLineEnd,
                                const std::string& log, const std::string& backup) {
    if (log == before) return {};
    if (KeptThenWholeRecords(log, kept, keptGetsLineEnd)) return {};
    // A rotation that failed leaves the log to grow by the record; the next
    // record rotates it again, so the backup may hold records of the run too.
    std::string backupKept = keptGetsLineEnd ? kept + "\r\n" : kept;
    // An empty `kept` would begin any backup, so it proves nothing about one.
    bool backupKeeps = !kept.empty() && StartsWith(backup, backupKept) &&
                       NotWholeRecords(backup.substr(backupKept.size())).empty();
    if (backupKeeps && NotWholeRecords(log).empty()) return {};
    std::string found = NotWholeRecords(log);
    // A loss is reported ahead of a broken line, even when both are found.
    if (!StartsWith(log, kept) && !backupKeeps) {
        return "records of before the run are in neither the log nor the backup (log " + std::to_string(log.size()) +
               " bytes, backup " + std::to_string(backup.size()) + ")";
    }
    return found.empty() ? "the log and its backup are not what a run may leave" : found;
}
