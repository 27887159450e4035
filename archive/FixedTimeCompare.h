#pragma once

#include <cstddef>
#include <cstdint>

namespace keplo::archive {

/// True when the two byte sequences (anything with size() and operator[] giving bytes) are equal, in a time
/// that depends on their length only. An authentication code or a password verifier compared with an
/// early exit tells whoever can time the answer how many leading bytes of a forged value were right.
template <class BytesA, class BytesB>
bool EqualInFixedTime(const BytesA& a, const BytesB& b) {
    if (a.size() != b.size())
        return false;
    // Every byte is read and folded in; the volatile accumulator keeps the compiler from stopping at the
    // first difference on its own.
    volatile uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = static_cast<uint8_t>(difference | (static_cast<uint8_t>(a[i]) ^ static_cast<uint8_t>(b[i])));
    return difference == 0;
}

}  // namespace keplo::archive
