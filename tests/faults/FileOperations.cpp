/*
 * Turns the text of an operation log back into a list of records, in the order of its lines. Each
 * line gets a stream of its own: the first word picks the kind, the kind decides which fields
 * follow, and hexadecimal fields are decoded to bytes. A line that does not parse throws, so the
 * caller gets the whole list or nothing.
 */
#include "FileOperations.h"

#include <sstream>
#include <stdexcept>

namespace {

// Takes lower-case letters only, as WriteHex writes them; 'A' throws.
int Nibble(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    throw std::invalid_argument("no hexadecimal digit");
}

std::string FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hexadecimal field");
    std::string bytes(hex.size() / 2, '\0');
    for (size_t index = 0; index < bytes.size(); ++index) {
        // The high digit comes first: "1f" gives 1 * 16 + 15 = 31.
        bytes[index] = static_cast<char>(Nibble(hex[2 * index]) * 16 + Nibble(hex[2 * index + 1]));
    }
    return bytes;
}

}  // namespace

std::vector<FileOperation> ParseFileOperations(const std::string& text) {
    std::vector<FileOperation> operations;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string kind;
        std::string hex;
        std::string otherHex;
        FileOperation operation;
        fields >> kind >> operation.call;
        if (kind == "create") {
            operation.kind = FileOperation::Kind::Create;
            fields >> operation.handle >> operation.truncates >> hex;
            // A missing path leaves hex empty, which decodes to no bytes without throwing; the
            // check after the branches rejects such a line.
            operation.path = FromHex(hex);
        } else if (kind == "write") {
            operation.kind = FileOperation::Kind::Write;
            fields >> operation.handle >> operation.offset >> hex;
            operation.data = FromHex(hex);
        } else if (kind == "flush" || kind == "close") {
            operation.kind = kind == "flush" ? FileOperation::Kind::Flush : FileOperation::Kind::Close;
            fields >> operation.handle;
        } else if (kind == "setend") {
            operation.kind = FileOperation::Kind::SetEnd;
            fields >> operation.handle >> operation.offset;
        } else if (kind == "move") {
            operation.kind = FileOperation::Kind::Move;
            fields >> hex >> otherHex;
            operation.path = FromHex(hex);
            operation.newPath = FromHex(otherHex);
        } else if (kind == "delete") {
            operation.kind = FileOperation::Kind::Delete;
            fields >> hex;
            operation.path = FromHex(hex);
        } else {
            throw std::invalid_argument("no file operation: " + line.substr(0, 80));
        }
        // Reading the last field up to the line's end sets only eofbit, so a complete line passes;
        // a missing field or a malformed number sets failbit.
        if (fields.fail()) throw std::invalid_argument("a file operation cut short: " + line.substr(0, 80));
        operations.push_back(operation);
    }
    return operations;
}
