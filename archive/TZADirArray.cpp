/*
 * Keeps the entries in a vector and their names in a hashed list, where position i of the list is
 * meant to hold entry i's name. SetCount resizes both, Add appends and then puts the real name,
 * and SetItemName renames in both after a consistency check. Item and MutableItem check the index
 * against ItemCount, not the vector's size.
 */
#include "archive/TZADirArray.h"

#include <algorithm>

#include "archive/EZAException.h"

namespace keplo::archive {

void TZADirArray::SetCount(int count) {
    if (count <= 0) {
        // Swapping with an empty vector frees the memory, not just the elements.
        std::vector<TDirItem>().swap(FItems);
        FItemNamesList.Clear();
        AllocItemCount = ItemCount = 0;
        return;
    }
    if (count > AllocItemCount) {
        // AllocBy doubles before use. Starting at 500, SetCount(1) sets AllocBy to 1000 and
        // AllocItemCount to max(1, 0+1000) = 1000. Later steps are 2000, 4000 and 8000, then
        // capped at 10000.
        AllocBy = std::min(AllocBy * 2, MaxAllocBy);
        AllocItemCount = std::max(count, AllocItemCount + AllocBy);
        // The vector itself grows geometrically: steps capped at MaxAllocBy would copy the whole list
        // again every 10,000 entries.
        if (static_cast<std::size_t>(AllocItemCount) > FItems.capacity())
            FItems.reserve(std::max(static_cast<std::size_t>(AllocItemCount), FItems.capacity() * 2));
    }
    FItems.resize(static_cast<std::size_t>(count));
    // New list slots copy the names of the new default items, and shrinking deletes names from the
    // end.
    while (FItemNamesList.Count() < count)
        FItemNamesList.Add(FItems[FItemNamesList.Count()].Name);
    while (FItemNamesList.Count() > count)
        FItemNamesList.Delete(FItemNamesList.Count() - 1);
    ItemCount = count;
}

const TDirItem& TZADirArray::Item(int i) const {
    if (i < 0 || i >= ItemCount)
        throw EZAException(kErrIndexOutOfBounds);
    return FItems[static_cast<std::size_t>(i)];
}

TDirItem& TZADirArray::MutableItem(int i) {
    if (i < 0 || i >= ItemCount)
        throw EZAException(kErrIndexOutOfBoundsSet);
    return FItems[static_cast<std::size_t>(i)];
}

void TZADirArray::Add(TDirItem item) {
    const int i = ItemCount;
    SetCount(ItemCount + 1);  // appends an empty name to the index
    FItems[static_cast<std::size_t>(i)] = std::move(item);
    // Put overwrites the empty name SetCount appended, now that the moved item holds its name.
    FItemNamesList.Put(i, FItems[static_cast<std::size_t>(i)].Name);
}

void TZADirArray::SetItemName(int i, std::string_view name) {
    TDirItem& item = MutableItem(i);
    // Finding the old name at another position means list and index disagree. Finding it nowhere
    // makes the new name appended rather than put at i.
    const int found = FItemNamesList.IndexOf(item.Name);
    if (found >= 0 && found != i)
        throw EZAException(kErrHashedListInvalid);
    if (found == i)
        FItemNamesList.Put(i, name);
    else
        FItemNamesList.Add(name);
    item.Name = std::string(name);
}

int TZADirArray::FileExists(std::string_view name) {
    return FItemNamesList.IndexOf(name);
}

void TZADirArray::ClearTags() {
    for (auto& item : FItems)
        item.Tagged = false;
}

int TZADirArray::TaggedCount() const {
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const TDirItem& d) { return d.Tagged; }));
}

}  // namespace keplo::archive
