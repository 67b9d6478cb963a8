// The file operations a run of a fault variant made, read back from the file
// that the plan "record" writes (FileOperationLog.h). One line each, fields
// apart by one blank, paths and data in hexadecimal:
//   create <call> <handle> <truncates: 0 or 1> <path>
//   write <call> <handle> <offset> <data>
//   flush <call> <handle>
//   setend <call> <handle> <new end>
//   move <call> <from> <to>
//   delete <call> <path>
//   close <call> <handle>
// <call> is the number of the hooked call that made the operation: a stop
// after call N leaves exactly the operations whose number is at most N.
#pragma once

#include <string>
#include <vector>

struct FileOperation {
    enum class Kind { Create, Write, Flush, SetEnd, Move, Delete, Close };
    Kind kind = Kind::Close;
    long call = 0;
    unsigned long long handle = 0;
    bool truncates = false;     // Create: the file is emptied (CREATE_ALWAYS)
    std::string path;           // Create, Delete; Move: from
    std::string newPath;        // Move: to
    unsigned long long offset = 0;  // Write: where; SetEnd: the new end
    std::string data;           // Write
};

// Throws std::invalid_argument on a line it cannot read.
std::vector<FileOperation> ParseFileOperations(const std::string& text);
