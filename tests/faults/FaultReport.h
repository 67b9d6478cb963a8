// What a fault variant's report (FaultPlan.h) says of the calls it made.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The functions of the hooked calls, in the order they came: the report's
// "order" line.
inline std::vector<std::string> CallOrder(const std::string& report) {
    std::vector<std::string> order;
    size_t start = report.find("\norder");
    if (start == std::string::npos) return order;
    // The order is one line; the report's lines after it (the call sites) are
    // not calls.
    size_t end = report.find('\n', start + 1);
    size_t length = end == std::string::npos ? std::string::npos : end - start - 7;
    std::istringstream functions(report.substr(start + 7, length));
    std::string function;
    while (functions >> function) order.push_back(function);
    return order;
}
