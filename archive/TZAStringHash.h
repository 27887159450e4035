#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keplo::archive {

/// Chained hash table from string to position. The hash runs over the key's UTF-16 code units (FNV-1a);
/// the bucket is the hash modulo the bucket count. A rotate-and-XOR hash would be cheaper but gathers
/// names that differ only in a few digits into a few buckets, which makes lookups in large archives
/// quadratic. New items go to the head of their chain, so a lookup finds the latest addition of a key first.
class TZAStringHash {
  public:
    explicit TZAStringHash(std::size_t bucketCount);

    std::size_t BucketCount() const { return buckets_.size(); }

    void Add(std::string key, int value);
    /// The value of the most recently added item with this key, or -1.
    int ValueOf(std::string_view key) const;
    /// Removes the item with this key and value; false when there is none.
    bool Remove(std::string_view key, int value);

    static uint32_t HashOf(std::string_view key);

  private:
    struct THashItem {
        int Next = -1;  // index into items_, -1 ends the chain
        std::string Key;
        int Value = 0;
    };

    std::vector<int> buckets_;  // head item index per bucket
    std::vector<THashItem> items_;
};

}  // namespace keplo::archive
