#pragma once

#include <string_view>
#include <vector>

#include "archive/TZAHashedStringList.h"
#include "archive/ZATypes.h"

namespace keplo::archive {

/// The entry list of an open archive with its name index. Capacity grows in steps of AllocBy, which
/// doubles up to MaxAllocBy on every growth.
class TZADirArray {
  public:
    int Count() const { return ItemCount; }
    /// Sets the number of entries; new ones start empty. 0 frees everything.
    void SetCount(int count);
    void Clear() { SetCount(0); }

    /// Entry i; an index outside 0..Count()-1 raises native error 2 (reading) or 3 (changing).
    const TDirItem& Item(int i) const;
    TDirItem& MutableItem(int i);

    /// Appends an entry and its name.
    void Add(TDirItem item);
    /// Renames entry i in the list and the index (native error 59 when the index is inconsistent).
    void SetItemName(int i, std::string_view name);
    /// Position of the entry with this name (ASCII case-insensitive), or -1.
    int FileExists(std::string_view name);

    void ClearTags();
    int TaggedCount() const;

    int AllocatedCount() const { return AllocItemCount; }

  private:
    std::vector<TDirItem> FItems;
    TZAHashedStringList FItemNamesList;
    int AllocBy = 500;
    static constexpr int MaxAllocBy = 10000;
    int AllocItemCount = 0;
    int ItemCount = 0;
};

}  // namespace keplo::archive
