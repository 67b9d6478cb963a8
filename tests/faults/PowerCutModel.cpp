#include "PowerCutModel.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

namespace {

enum class Choice { Keep, Lose, Zeros };

// A file's identity beyond its names: a move gives it another name, a handle
// stays with it. A file of before the run is copied only once the run changes
// it: a state can hold megabytes, and hundreds are built.
struct Disk {
    std::map<std::string, size_t> names;   // path key to file
    std::vector<const std::string*> original;  // the bytes before the run; null for a file the run made
    std::vector<std::string> files;        // the bytes of each file the run changed
    std::vector<bool> changed;
    std::map<unsigned long long, size_t> handles;
};

Disk DiskOf(const FileSet& before) {
    Disk disk;
    for (const auto& [path, bytes] : before) {
        disk.names[path] = disk.files.size();
        disk.original.push_back(&bytes);
        disk.files.emplace_back();
        disk.changed.push_back(false);
    }
    return disk;
}

const std::string& BytesOf(const Disk& disk, size_t file) {
    return disk.changed[file] ? disk.files[file] : *disk.original[file];
}

std::string& ChangedBytesOf(Disk& disk, size_t file) {
    if (!disk.changed[file]) {
        disk.files[file] = *disk.original[file];
        disk.changed[file] = true;
    }
    return disk.files[file];
}

// One operation on the disk; `choice` matters for writes only.
void Apply(Disk& disk, const FileOperation& operation, Choice choice) {
    switch (operation.kind) {
    case FileOperation::Kind::Create: {
        const std::string key = FileKey(operation.path);
        auto named = disk.names.find(key);
        size_t file = 0;
        if (named == disk.names.end()) {
            file = disk.files.size();
            disk.original.push_back(nullptr);
            disk.files.emplace_back();
            disk.changed.push_back(true);
            disk.names[key] = file;
        } else {
            file = named->second;
        }
        if (operation.truncates) {
            disk.files[file].clear();
            disk.changed[file] = true;
        }
        disk.handles[operation.handle] = file;
        break;
    }
    case FileOperation::Kind::Write: {
        auto handle = disk.handles.find(operation.handle);
        if (handle == disk.handles.end()) break;  // not a file of the folder (a console, a pipe)
        if (choice == Choice::Lose) break;
        std::string& bytes = ChangedBytesOf(disk, handle->second);
        const size_t end = operation.offset + operation.data.size();
        if (bytes.size() < end) bytes.resize(end, '\0');
        if (choice == Choice::Keep) bytes.replace(operation.offset, operation.data.size(), operation.data);
        break;
    }
    case FileOperation::Kind::SetEnd: {
        auto handle = disk.handles.find(operation.handle);
        if (handle == disk.handles.end()) break;
        if (operation.offset == 0) {
            disk.files[handle->second].clear();
            disk.changed[handle->second] = true;
        } else {
            ChangedBytesOf(disk, handle->second).resize(operation.offset, '\0');
        }
        break;
    }
    case FileOperation::Kind::Move: {
        auto from = disk.names.find(FileKey(operation.path));
        if (from == disk.names.end()) break;
        size_t file = from->second;
        disk.names.erase(from);
        disk.names[FileKey(operation.newPath)] = file;
        break;
    }
    case FileOperation::Kind::Delete:
        disk.names.erase(FileKey(operation.path));
        break;
    case FileOperation::Kind::Close:
        disk.handles.erase(operation.handle);
        break;
    case FileOperation::Kind::Flush:
        break;
    }
}

FileSet FilesOf(const Disk& disk) {
    FileSet files;
    for (const auto& [path, file] : disk.names) files[path] = BytesOf(disk, file);
    return files;
}

// What each write of the run is, as the run made it: whether a flush of its
// file followed before the cut, and whether it made the file longer.
struct WriteFacts {
    bool flushed = false;
    bool lengthens = false;
};

std::vector<WriteFacts> FactsOfWrites(const FileSet& before, const std::vector<FileOperation>& operations) {
    std::vector<WriteFacts> facts(operations.size());
    Disk disk = DiskOf(before);
    std::map<size_t, std::vector<size_t>> unflushedOf;  // file to its writes not yet flushed
    for (size_t index = 0; index < operations.size(); ++index) {
        const FileOperation& operation = operations[index];
        auto handle = disk.handles.find(operation.handle);
        const bool onFile = operation.kind != FileOperation::Kind::Create && handle != disk.handles.end();
        if (operation.kind == FileOperation::Kind::Write && onFile) {
            facts[index].lengthens = operation.offset + operation.data.size() > BytesOf(disk, handle->second).size();
            unflushedOf[handle->second].push_back(index);
        }
        if (operation.kind == FileOperation::Kind::Flush && onFile) {
            for (size_t write : unflushedOf[handle->second]) facts[write].flushed = true;
            unflushedOf[handle->second].clear();
        }
        Apply(disk, operation, Choice::Keep);
    }
    return facts;
}

// A state's names and the hashes of its files' bytes: a state can hold
// megabytes. A file unchanged since before the run has the hash it had then,
// `hashesBefore`, computed once.
std::string Fingerprint(const Disk& disk, const std::vector<size_t>& hashesBefore) {
    std::string fingerprint;
    for (const auto& [path, file] : disk.names) {
        const std::string& bytes = BytesOf(disk, file);
        const size_t hash = disk.changed[file] ? std::hash<std::string>{}(bytes) : hashesBefore[file];
        fingerprint += path + '\0' + std::to_string(bytes.size()) + ' ' + std::to_string(hash) + '\0';
    }
    return fingerprint;
}

}  // namespace

std::string FileKey(const std::string& path) {
    std::string key = path;
    for (char& character : key) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return key;
}

size_t ForEachStateAfterPowerCut(const FileSet& before, const std::vector<FileOperation>& operations, long cut,
                                 size_t choiceWrites, const std::function<void(const FileSet&)>& visit) {
    std::vector<FileOperation> made;
    for (const FileOperation& operation : operations) {
        if (operation.call <= cut) made.push_back(operation);
    }
    const std::vector<WriteFacts> facts = FactsOfWrites(before, made);
    std::vector<size_t> open;  // the writes not flushed, in order
    Disk probe = DiskOf(before);
    for (size_t index = 0; index < made.size(); ++index) {
        if (made[index].kind == FileOperation::Kind::Write && probe.handles.count(made[index].handle) != 0 &&
            !facts[index].flushed) {
            open.push_back(index);
        }
        Apply(probe, made[index], Choice::Keep);
    }
    const size_t chosen = std::min(choiceWrites, open.size());
    const size_t earlier = open.size() - chosen;

    // Each combination: one choice for all the earlier writes, then one for
    // each chosen write, counted in base 3; Zeros only where a write made its
    // file longer.
    size_t combinations = 3;
    for (size_t count = 0; count < chosen; ++count) combinations *= 3;
    std::vector<size_t> hashesBefore;
    for (const auto& file : before) hashesBefore.push_back(std::hash<std::string>{}(file.second));
    std::set<std::string> seen;
    for (size_t combination = 0; combination < combinations; ++combination) {
        std::map<size_t, Choice> choiceOf;
        size_t digits = combination;
        const Choice forEarlier = static_cast<Choice>(digits % 3);
        digits /= 3;
        bool possible = true;
        for (size_t position = 0; position < open.size(); ++position) {
            Choice choice = forEarlier;
            if (position >= earlier) {
                choice = static_cast<Choice>(digits % 3);
                digits /= 3;
                if (choice == Choice::Zeros && !facts[open[position]].lengthens) possible = false;
            } else if (choice == Choice::Zeros && !facts[open[position]].lengthens) {
                choice = Choice::Lose;
            }
            choiceOf[open[position]] = choice;
        }
        if (!possible) continue;
        if (earlier == 0 && forEarlier != Choice::Keep) continue;  // the same states again
        Disk disk = DiskOf(before);
        for (size_t index = 0; index < made.size(); ++index) {
            auto choice = choiceOf.find(index);
            Apply(disk, made[index], choice == choiceOf.end() ? Choice::Keep : choice->second);
        }
        if (seen.insert(Fingerprint(disk, hashesBefore)).second) visit(FilesOf(disk));
    }
    return seen.size();
}
