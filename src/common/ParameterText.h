// The text the start record shows: every argument, argument 0 included, each
// followed by one blank, cut to its first 1800 bytes. In a double-byte code
// page the cut falls before a character whose second byte would lie beyond
// them, never between its two bytes: half a character would take the record's
// next byte as its second one when the log is read.
#pragma once

#include <windows.h>

#include <string>

inline constexpr size_t kParameterTextLimit = 1800;

std::string BuildParameterText(int argc, char** argv, UINT codePage = GetACP());
