/*
 * Picks check lines out of captured report text and looks up remedies in the administrator's
 * guide. Both report readers go through SplitLines and so expect CRLF line ends, while GuideRow
 * searches the guide for plain line feeds. A line, section or row that is not found gives an empty
 * result, not an error.
 */
#include "QorCheckReport.h"

#include "Files.h"

namespace {

std::vector<std::string> SplitLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        // A last line without CRLF still counts; `start` then moves past the end and the loop
        // stops.
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The row of the guide's table of qorcheck's checks that describes one check.
std::string GuideRow(const std::string& check) {
    // Static, so the guide is read from disk once per test process.
    static const std::string guide = ReadFileBytes(FromBuildMachine(QOR_ADMIN_GUIDE));
    size_t table = guide.find("\n### The checks, and what to do\n");
    if (table == std::string::npos) return {};
    // Searching from the section heading on passes over rows for the same name in earlier tables.
    size_t at = guide.find("\n| `" + check + "` |", table);
    if (at == std::string::npos) return {};
    ++at;
    return guide.substr(at, guide.find('\n', at) - at);
}

}  // namespace

std::vector<CheckLine> ParseCheckLines(const std::string& out) {
    std::vector<CheckLine> checks;
    for (const std::string& line : SplitLines(out)) {
        size_t blank = line.find(' ');
        size_t colon = line.find(": ");
        // A line whose first colon comes before its first blank, such as "Summary: 2", has no
        // verdict in front and is left out.
        if (blank == std::string::npos || colon == std::string::npos || colon < blank) continue;
        std::string verdict = line.substr(0, blank);
        if (verdict != "OK" && verdict != "WARN" && verdict != "FAIL") continue;
        // "WARN java.exe: too old" splits into "WARN", "java.exe" and "too old".
        checks.push_back({verdict, line.substr(blank + 1, colon - blank - 1), line.substr(colon + 2)});
    }
    return checks;
}

std::string LineOf(const std::string& out, const std::string& check) {
    for (const std::string& line : SplitLines(out)) {
        size_t blank = line.find(' ');
        // The colon is part of the comparison, so "log" does not match a line for "log file".
        if (blank != std::string::npos && line.compare(blank + 1, check.size() + 1, check + ":") == 0) return line;
    }
    return {};
}

bool GuideGivesRemedy(const std::string& check, const std::string& remedy) {
    std::string row = GuideRow(check);
    // The remedy may first turn up inside a longer one, so the search goes on until an occurrence
    // is bounded on both sides. In "(stop it; start it)", "start it" qualifies: "; " stands before
    // it and ")" after it.
    for (size_t at = row.find(remedy); at != std::string::npos; at = row.find(remedy, at + 1)) {
        bool starts = (at >= 2 && row.compare(at - 2, 2, "; ") == 0) || (at >= 1 && row[at - 1] == '(');
        size_t end = at + remedy.size();
        bool ends = end < row.size() && std::string(").;,").find(row[end]) != std::string::npos;
        if (starts && ends) return true;
    }
    return false;
}
