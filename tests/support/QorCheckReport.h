// Reads qorcheck's report back: one line per check, "WORD check: findings".
#pragma once

#include <string>
#include <vector>

struct CheckLine {
    std::string verdict;  // "OK", "WARN" or "FAIL"
    std::string check;    // "log", "java.exe", ...
    std::string text;     // the findings
};

// The check lines of a report, in order: the header and the summary are
// left out.
std::vector<CheckLine> ParseCheckLines(const std::string& out);

// The line of one check in qorcheck's output; empty when there is none.
std::string LineOf(const std::string& out, const std::string& check);

// Whether the administrator's guide, in its table of qorcheck's checks, gives
// `remedy` for `check` as a remedy of its own: after "; " or "(" and ending
// there, not as the tail of a longer one.
bool GuideGivesRemedy(const std::string& check, const std::string& remedy);
