/*
 * Joins the arguments until the text reaches the limit, then cuts back whatever lies beyond it.
 */
#include "ParameterText.h"

#include "CodePageText.h"

std::string BuildParameterText(int argc, char** argv, UINT codePage) {
    std::string text;
    for (int index = 0; index < argc && text.size() < kParameterTextLimit; ++index) {
        text.append(argv[index]);
        text.push_back(' ');
    }
    if (text.size() <= kParameterTextLimit) return text;
    size_t end = 0;
    // `end` trails `next` by one character, so it is left at the last character boundary not
    // beyond 1800.
    for (size_t next = 0; next <= kParameterTextLimit; next = NextCharacter(text, next, codePage)) end = next;
    text.resize(end);
    return text;
}
