#pragma once

#include <string>
#include <string_view>

namespace keplo::download {

/// Progress figure for a whole number of kilobytes given as decimal text: up to 999 "K KB", above
/// that megabytes with one truncated tenth ("1.2 MB"; a tenth of zero is not shown: "1 MB"). Text
/// that is not a 32-bit integer comes back unchanged.
std::string FormatKilobytes(std::string_view kilobytes);

}  // namespace keplo::download
