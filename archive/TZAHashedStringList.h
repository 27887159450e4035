#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/TZAStringHash.h"

namespace keplo::archive {

/// The entry-name index: position i holds entry i's name with ASCII letters in lower case. The hash table
/// is built on the first lookup with max(1000, count) buckets, kept up to date by additions and
/// replacements, and dropped when the count outgrows five times the buckets or an item is deleted.
class TZAHashedStringList {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }

    void Add(std::string_view name);
    /// Replaces the name at position i.
    void Put(int i, std::string_view name);
    void Delete(int i);
    void Clear();
    /// Position of the name (compared in lower case), or -1.
    int IndexOf(std::string_view name);

  private:
    void DropHashIfOutgrown();

    std::vector<std::string> items_;
    std::unique_ptr<TZAStringHash> hash_;
};

}  // namespace keplo::archive
