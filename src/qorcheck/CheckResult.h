// What one check found: its verdict (the worst of its findings) and the
// findings themselves, as the report prints them.
#pragma once

#include <string>
#include <vector>

enum class Verdict { Ok, Warn, Fail };

struct CheckResult {
    Verdict verdict = Verdict::Ok;
    std::vector<std::string> findings;

    void Add(Verdict found, const std::string& text);
};

// "WORD name: finding; finding..."
std::string ReportLine(const char* name, const CheckResult& result);
