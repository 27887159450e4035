#pragma once

#include <string>
#include <vector>

/// A small tree shaped like the payload, for round trips through independent archivers.
namespace keplo::archive::test {

struct TreeFile {
    std::string path;  ///< relative, "/" separators
    std::vector<uint8_t> content;
    int64_t mtime;  ///< seconds, even
    unsigned mode;  ///< permission bits
};

/// Files of the tree: text, an empty file, a compressible database file and a random file large enough
/// for the pipelined path, a size that is no multiple of 16, an executable, a Persian name.
std::vector<TreeFile> PayloadLikeFiles();

/// Writes the files under `root` with their times and modes.
void WriteTree(const std::string& root, const std::vector<TreeFile>& files);

/// Compares the tree under `root` with the files; returns a description of the first difference, or "".
/// Times may differ by less than two seconds.
std::string CompareTree(const std::string& root, const std::vector<TreeFile>& files, bool checkModes = true);

}  // namespace keplo::archive::test
