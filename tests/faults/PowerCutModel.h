// What a power cut can leave of a run's files, under the rules the file
// system gives an application (NTFS's):
// - every change of the file system's metadata made before the cut (a file
//   made or emptied, moved, deleted, given a new end) survives, in order;
// - a write survives when a flush of its file came after it, before the cut;
// - a write not flushed may be lost whole, kept whole, or, where it made the
//   file longer, leave zeros in its place: the new end survived, the data did
//   not.
// The states are built from the files before the run and the run's file
// operations (FileOperations.h). Every choice is made for the last
// `choiceWrites` writes not flushed at the cut; the ones before them are all
// kept, all lost or all zeros (lost where they made the file no longer).
#pragma once

#include "FileOperations.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The files of a folder: path, in lower case, to bytes.
using FileSet = std::map<std::string, std::string>;

// Windows paths name a file whatever their case.
std::string FileKey(const std::string& path);

// Calls `visit` once for each state a power cut right after the hooked call
// `cut` can leave (equal states once); returns the number of states.
size_t ForEachStateAfterPowerCut(const FileSet& before, const std::vector<FileOperation>& operations, long cut,
                                 size_t choiceWrites, const std::function<void(const FileSet&)>& visit);
