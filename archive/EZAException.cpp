/*
 * Builds the archive engine's exception text from a native error number. CodeOf maps the number
 * through kNativeToCode to a table code, MessageOf looks that code up in kMessages, and Fill
 * substitutes the caller's arguments for "%s" placeholders. Format joins an optional component
 * prefix, the filled message and the zero-padded native number, and the constructor stores both
 * numbers beside that text.
 */
#include "archive/EZAException.h"

#include <array>
#include <cstdio>
#include <utility>

namespace keplo::archive {
namespace {

// Several native numbers share one code: 2, 3 and 16 all map to 1, and 48 and 57 map to 27.
constexpr std::array<std::pair<int, int>, 19> kNativeToCode = {{
    {2, 1},   {3, 1},   {8, 4},   {10, 5},  {12, 6},  {13, 7},  {16, 1},  {19, 9},  {20, 10}, {26, 13},
    {28, 15}, {35, 18}, {40, 22}, {44, 24}, {48, 27}, {55, 32}, {57, 27}, {59, 34}, {65, 39},
}};

constexpr std::array<std::pair<int, std::string_view>, 17> kMessages = {{
    {0, "Unknown error"},
    {1, "Index out of bounds"},
    {4, "Invalid size or check sum of file or unsupported compression format"},
    {5, "File name is blank. Specify appropriate file name"},
    {6, "File \"%s\" not found"},
    {7, "Archive is not open"},
    {9, "Cannot create file \"%s\""},
    {10, "Cannot create directory \"%s\""},
    {13, "Cannot proceed when update is not ended. Preceding EndUpdate call is required."},
    {15, "In-memory archive can be created only"},
    {18, "Invalid archive file."},
    {22, "Cannot find 64-bit directory end record"},
    {24, "Cannot open archive file. Opening aborted or invalid file"},
    {27, "Archive is damaged. Open failed"},
    {32, "Deflate64 compression method is not supported"},
    {34, "Hashed list of file names is invalid"},
    {39, "Disk is full. There is not enough free space on disk."},
}};

// Fills each "%s" with the next argument; placeholders without an argument stay as they are.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" not followed by "s" is copied as is, and arguments beyond the placeholders are
        // ignored.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

int EZAException::CodeOf(int nativeError) {
    for (const auto& [native, code] : kNativeToCode)
        if (native == nativeError)
            return code;
    // A number absent from the table, such as 45, gets code 0.
    return 0;
}

std::string_view EZAException::MessageOf(int errorCode) {
    for (const auto& [code, text] : kMessages)
        if (code == errorCode)
            return text;
    // An unknown code falls back to entry 0, "Unknown error".
    return kMessages[0].second;
}

std::string EZAException::Format(int nativeError, std::initializer_list<std::string_view> args,
                                 std::string_view componentName) {
    std::string text;
    if (!componentName.empty()) {
        text += componentName;
        text += ": ";
    }
    text += Fill(MessageOf(CodeOf(nativeError)), args);
    char number[16];
    // Example: native 12 with argument "a.txt" and component "Zip" gives Zip: File "a.txt" not
    // found - Native error: 00012.
    std::snprintf(number, sizeof number, "%05d", nativeError);
    return text + " - Native error: " + number;
}

EZAException::EZAException(int nativeError, std::initializer_list<std::string_view> args,
                           std::string_view componentName)
    : keplo::Error(Format(nativeError, args, componentName)),
      nativeError_(nativeError),
      errorCode_(CodeOf(nativeError)) {}

}  // namespace keplo::archive
