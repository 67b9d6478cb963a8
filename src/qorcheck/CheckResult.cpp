/*
 * Gathers the findings of one check and joins them into its report line. The verdict only ever
 * rises, so the order in which findings are added does not affect it.
 */
#include "CheckResult.h"

#include "CheckMessages.h"
#include "FormatText.h"

void CheckResult::Add(Verdict found, const std::string& text) {
    // Relies on Verdict listing its values from best to worst: a Warn added after a Fail leaves
    // Fail.
    if (found > verdict) verdict = found;
    findings.push_back(text);
}

std::string ReportLine(const char* name, const CheckResult& result) {
    const char* word = result.verdict == Verdict::Fail   ? CheckMessages::kFail
                       : result.verdict == Verdict::Warn ? CheckMessages::kWarn
                                                         : CheckMessages::kOk;
    std::string text;
    for (const std::string& finding : result.findings) {
        if (!text.empty()) text += CheckMessages::kFindingSeparator;
        text += finding;
    }
    return FormatText(CheckMessages::kLine, word, name, text.c_str());
}
