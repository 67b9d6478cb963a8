/*
 * Converts wide text to a code page and accepts the result only if nothing was replaced. The
 * default-character flag is checked first, then the bytes are converted back and compared with the
 * input, and the command-line check applies this to the whole line.
 */
#include "ExactArguments.h"

namespace {

// WC_NO_BEST_FIT_CHARS and the used-default flag, where the code page takes
// them; the round trip below catches a look-alike in the others.
int ToCodePage(std::wstring_view text, UINT codePage, char* buffer, int size, BOOL* usedDefault) {
    int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                     buffer, size, nullptr, usedDefault);
    // Some code pages, UTF-8 among them, refuse this flag or the used-default pointer, so the call
    // is repeated without either.
    if (length != 0) return length;
    *usedDefault = FALSE;
    return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer, size, nullptr,
                               nullptr);
}

}  // namespace

std::optional<std::string> ExactConversion(std::wstring_view text, UINT codePage) {
    // Windows returns 0 for zero-length input, which would look like a failure below.
    if (text.empty()) return std::string();
    BOOL usedDefault = FALSE;
    int length = ToCodePage(text, codePage, nullptr, 0, &usedDefault);
    if (length == 0) return std::nullopt;
    std::string converted(static_cast<size_t>(length), '\0');
    ToCodePage(text, codePage, converted.data(), length, &usedDefault);
    if (usedDefault) return std::nullopt;

    int backLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, converted.data(), length, nullptr, 0);
    if (backLength == 0) return std::nullopt;
    std::wstring back(static_cast<size_t>(backLength), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, converted.data(), length, back.data(), backLength);
    // A fullwidth quote turned into a plain one comes back as the plain one and differs here.
    if (back != text) return std::nullopt;
    return converted;
}

bool ConvertsExactly(std::wstring_view text, UINT codePage) { return ExactConversion(text, codePage).has_value(); }

bool CommandLineConvertsExactly() { return ConvertsExactly(GetCommandLineW(), GetACP()); }
