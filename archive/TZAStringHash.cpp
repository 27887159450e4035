/*
 * Stores every item in one vector and chains them per bucket by index, with buckets_ holding each
 * chain's head; removal unlinks an item without freeing its slot.
 */
#include "archive/TZAStringHash.h"

#include <algorithm>

namespace keplo::archive {

// At least one bucket, so the modulo in every lookup never divides by zero.
TZAStringHash::TZAStringHash(std::size_t bucketCount) : buckets_(std::max<std::size_t>(bucketCount, 1), -1) {}

uint32_t TZAStringHash::HashOf(std::string_view key) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t unit) {
        // Each code unit is mixed in as its low byte, then its high byte.
        h = (h ^ (unit & 0xFF)) * 16777619u;
        h = (h ^ (unit >> 8)) * 16777619u;
    };
    // Walk the UTF-8 text as UTF-16 code units without building the converted string.
    for (std::size_t i = 0; i < key.size();) {
        const auto b = static_cast<unsigned char>(key[i]);
        // Sequence length from the lead byte; a stray continuation byte counts as a one-byte unit
        // of its own value.
        const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 1 ? b : b & (0x7Fu >> len);
        // A sequence cut off by the end of the key uses only the bytes present.
        for (int k = 1; k < len && i + k < key.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(key[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xD83D, then 0xDE00.
        if (cp >= 0x10000) {
            mix(0xD800 + ((cp - 0x10000) >> 10));
            mix(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            mix(cp);
        }
    }
    return h;
}

void TZAStringHash::Add(std::string key, int value) {
    auto& head = buckets_[HashOf(key) % buckets_.size()];
    items_.push_back({head, std::move(key), value});
    head = static_cast<int>(items_.size() - 1);
}

int TZAStringHash::ValueOf(std::string_view key) const {
    for (int i = buckets_[HashOf(key) % buckets_.size()]; i >= 0; i = items_[i].Next)
        if (items_[i].Key == key)
            return items_[i].Value;
    return -1;
}

bool TZAStringHash::Remove(std::string_view key, int value) {
    // Walks a pointer to each link, so unlinking the chain head and unlinking a later item are the
    // same assignment.
    int* link = &buckets_[HashOf(key) % buckets_.size()];
    while (*link >= 0) {
        THashItem& item = items_[*link];
        if (item.Key == key && item.Value == value) {
            *link = item.Next;  // the slot stays allocated; the table is rebuilt long before this matters
            return true;
        }
        link = &item.Next;
    }
    return false;
}

}  // namespace keplo::archive
