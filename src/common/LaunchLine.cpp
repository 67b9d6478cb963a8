/*
 * Builds the java.exe line by quoting the class path and each argument, and offers two checks on
 * text meant for the command interpreter: one on its characters, one on its length. Both the
 * quoting and the character check step through the text with NextCharacter, so a trail byte equal
 * to a backslash is not taken for one.
 */
#include "LaunchLine.h"

#include "CodePageText.h"

namespace {

bool IsSingleByte(const std::string& text, size_t at, size_t next, char character) {
    return next == at + 1 && text[at] == character;
}

// Characters of the code page, as a wide conversion counts them; 0 for text
// that is not valid in it.
int CharacterCount(const std::string& text, UINT codePage) {
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                               0);
}

}  // namespace

std::string QuoteArgument(const std::string& value, UINT codePage) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (size_t at = 0; at < value.size();) {
        size_t next = NextCharacter(value, at, codePage);
        if (IsSingleByte(value, at, next, '\\')) {
            ++backslashes;
        } else {
            // Backslashes are plain characters unless a quote follows them.
            size_t copies = IsSingleByte(value, at, next, '"') ? 2 * backslashes + 1 : backslashes;
            // Backslashes are held back until the next character shows how many to write: one
            // before a quote becomes 2 * 1 + 1 = 3, while one before a letter stays one.
            quoted.append(copies, '\\');
            quoted.append(value, at, next - at);
            backslashes = 0;
        }
        at = next;
    }
    quoted.append(2 * backslashes, '\\');
    quoted.push_back('"');
    return quoted;
}

bool CanPassThroughInterpreter(const std::string& value, UINT codePage) {
    // An empty text also counts 0 characters and would be refused below as invalid.
    if (value.empty()) return true;
    if (CharacterCount(value, codePage) == 0) return false;
    for (size_t at = 0; at < value.size();) {
        size_t next = NextCharacter(value, at, codePage);
        for (char refused : {'"', '%', '\r', '\n'}) {
            if (IsSingleByte(value, at, next, refused)) return false;
        }
        at = next;
    }
    return true;
}

bool FitsInterpreterLimit(const std::string& line, UINT codePage) {
    // Characters never outnumber bytes, so short lines need no conversion; 9000 bytes holding 4500
    // double-byte characters still fit.
    if (line.size() <= kInterpreterLineLimit) return true;
    int characters = CharacterCount(line, codePage);
    return characters != 0 && static_cast<size_t>(characters) <= kInterpreterLineLimit;
}

std::string BuildLaunchLine(const LaunchLine& line) {
    std::string text = "java.exe -cp ";
    text.append(QuoteArgument(line.classPath));
    // Added unquoted, because the caller has already quoted the property's value.
    if (!line.systemProperty.empty()) text.append(" ").append(line.systemProperty);
    text.append(" ").append(line.className);
    for (const std::string& argument : line.arguments) text.append(" ").append(QuoteArgument(argument));
    return text;
}
