#include "QorCheckReport.h"

namespace {

std::vector<std::string> SplitLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

std::vector<CheckLine> ParseCheckLines(const std::string& out) {
    std::vector<CheckLine> checks;
    for (const std::string& line : SplitLines(out)) {
        size_t blank = line.find(' ');
        size_t colon = line.find(": ");
        if (blank == std::string::npos || colon == std::string::npos || colon < blank) continue;
        std::string verdict = line.substr(0, blank);
        if (verdict != "OK" && verdict != "WARN" && verdict != "FAIL") continue;
        checks.push_back({verdict, line.substr(blank + 1, colon - blank - 1), line.substr(colon + 2)});
    }
    return checks;
}

std::string LineOf(const std::string& out, const std::string& check) {
    for (const std::string& line : SplitLines(out)) {
        size_t blank = line.find(' ');
        if (blank != std::string::npos && line.compare(blank + 1, check.size() + 1, check + ":") == 0) return line;
    }
    return {};
}
