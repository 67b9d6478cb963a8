// What a command prints: each text followed by one line feed and a flush, so
// nothing waits in a buffer when the command ends or a child takes the console.
// A view, so that a handler of a failed allocation prints a message of the
// catalogue without obtaining memory for it.
#pragma once

#include <cstdio>
#include <string_view>

// True only when the text and its line feed reached the stream's file: a
// redirection to a full disk, or a pipe whose reader has gone, takes them
// only in part or not at all.
inline bool PrintLine(std::FILE* stream, std::string_view text) {
    bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    written = std::fputc('\n', stream) != EOF && written;
    return std::fflush(stream) == 0 && written;
}
