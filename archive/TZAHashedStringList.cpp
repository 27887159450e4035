/*
 * Keeps lowercased names by position and builds the hash table from name to position lazily.
 * Deleting shifts later positions, so the table is dropped and rebuilt on the next IndexOf rather
 * than renumbered.
 */
#include "archive/TZAHashedStringList.h"

#include <algorithm>

#include "platform/Text.h"

namespace keplo::archive {

void TZAHashedStringList::Add(std::string_view name) {
    items_.push_back(text::AsciiLower(name));
    if (hash_)
        hash_->Add(items_.back(), Count() - 1);
    DropHashIfOutgrown();
}

void TZAHashedStringList::Put(int i, std::string_view name) {
    auto& slot = items_.at(static_cast<std::size_t>(i));
    if (hash_)
        (void)hash_->Remove(slot, i);
    slot = text::AsciiLower(name);
    if (hash_)
        hash_->Add(slot, i);
}

void TZAHashedStringList::Delete(int i) {
    items_.erase(items_.begin() + i);
    hash_.reset();
}

void TZAHashedStringList::Clear() {
    items_.clear();
    hash_.reset();
}

int TZAHashedStringList::IndexOf(std::string_view name) {
    if (!hash_) {
        hash_ = std::make_unique<TZAStringHash>(std::max<std::size_t>(1000, items_.size()));
        for (std::size_t i = 0; i < items_.size(); ++i)
            hash_->Add(items_[i], static_cast<int>(i));
    }
    return hash_->ValueOf(text::AsciiLower(name));
}

void TZAHashedStringList::DropHashIfOutgrown() {
    // With 1000 buckets, adding the 5001st name drops the table.
    if (hash_ && items_.size() > 5 * hash_->BucketCount())
        hash_.reset();
}

}  // namespace keplo::archive
