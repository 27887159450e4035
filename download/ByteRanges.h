#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keplo::download {

/// The first range of a Range text: start and end (both included), -1 where not given.
/// A suffix range ("-500") has no start.
struct ByteRange {
    int64_t start = -1;
    int64_t end = -1;
};

/// The value of the Range header for a Range text: the unit ("bytes" unless the text starts with
/// "unit="), "=", and the ranges. Empty for an empty text.
std::string RangeHeaderValue(std::string_view rangeText);

/// The first range of a Range text.
ByteRange FirstRange(std::string_view rangeText);

}  // namespace keplo::download
