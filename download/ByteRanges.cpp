/*
 * Turns a Range text into a header value and pulls out its first range, trimming spaces around the
 * unit and the ranges.
 */
#include "download/ByteRanges.h"

#include "download/HttpResponse.h"
#include "platform/Text.h"

namespace keplo::download {
namespace {

std::string_view RangesOf(std::string_view text) {
    const auto eq = text.find('=');
    return eq == std::string_view::npos ? text : text.substr(eq + 1);
}

}  // namespace

std::string RangeHeaderValue(std::string_view rangeText) {
    const std::string text = keplo::text::Trim(rangeText);
    if (text.empty())
        return {};
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return "bytes=" + text;
    const std::string unit = keplo::text::Trim(std::string_view(text).substr(0, eq));
    return (unit.empty() ? std::string("bytes") : unit) + "=" +
           keplo::text::Trim(std::string_view(text).substr(eq + 1));
}

ByteRange FirstRange(std::string_view rangeText) {
    // Only the part before the first comma counts: "bytes=0-99, 200-" gives "0-99".
    const std::string first = keplo::text::Trim(RangesOf(rangeText).substr(0, RangesOf(rangeText).find(',')));
    const auto dash = first.find('-');
    ByteRange r;
    // A text with no dash, or a suffix range such as "-500", yields start and end both -1.
    if (dash == std::string::npos || dash == 0)
        return r;
    r.start = ParseLength(std::string_view(first).substr(0, dash));
    r.end = ParseLength(std::string_view(first).substr(dash + 1));
    if (r.start < 0 || (r.end >= 0 && r.end < r.start))
        r = {};
    return r;
}

}  // namespace keplo::download
