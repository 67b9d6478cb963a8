// The text of a printf format, however long it comes out.
#pragma once

#include <string>

std::string FormatText(const char* format, ...);
