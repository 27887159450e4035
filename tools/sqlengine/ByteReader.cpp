/*
 * Decodes UTF-16LE text for ByteReader and for callers holding raw byte spans.
 */
#include "ByteReader.h"

#include "platform/Text.h"

namespace keplo::sqlengine {

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Builds each code unit from a low byte then a high byte, so a trailing odd byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text::Utf16ToUtf8(units);
}

std::string ByteReader::Utf16(std::size_t chars) {
    // Comparing against half of Remaining() avoids computing chars * 2, which could wrap for huge
    // counts.
    if (chars > Remaining() / 2)
        throw ProtocolError("text field ends early");
    return Utf16LeToUtf8(Take(chars * 2));
}

}  // namespace keplo::sqlengine
