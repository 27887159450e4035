// Mask matching and entry selection with FindFirst / FindNext.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZipBuilder.h"
#include "archive/MaskMatcher.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {
namespace {

// One row of the table: an entry name, a mask, and what MatchesMask must return.
struct MaskCase {
    const char* name;
    const char* mask;
    bool match;
};

// The rows set the rules: "*.*" also matches names without a dot and folder entries, "*." matches
// only names without an extension, "?" takes one character, ASCII case is folded, an empty mask
// matches nothing, and "*" matches an empty name.
TEST(MaskMatcher, Table) {
    const MaskCase cases[] = {
        {"Keplo.exe", "*.*", true},
        {"README", "*.*", true},       // no dot at all
        {"Data/", "*.*", true},        // folder entry
        {"Keplo.exe", "*.EXE", true},  // ASCII case folded
        {"Keplo.exe", "k?plo.exe", true},
        {"Keplo.exe", "k?plo.ex", false},
        {"Keplo.exe", "*.dll", false},
        {"a.b.c", "*.c", true},
        {"abc", "a*c", true},
        {"ac", "a*c", true},
        {"ab", "a*c", false},
        {"README", "*.", true},  // trailing dot: no extension wanted
        {"README.", "*.", true},
        {"read.me", "*.", false},
        {"name.", "name", true},  // a trailing dot of the name is ignored
        {"x", "", false},         // an empty mask matches nothing
        {"", "*", true},
        {"Tools/BYekan.ttf", "tools/*.ttf", true},
        {"\xD8\xA8.txt", "\xD8\xA8.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " vs " << c.mask;
}

// Many "*" against a long name that almost matches: a backtracking comparison never finishes this.
TEST(MaskMatcher, ManyStarsStayFast) {
    // The mask is 40 pairs of "*a" and then "*c", 81 characters. The first name ends in 'b' and
    // must be refused; the second ends in 'c' and must match.
    std::string mask;
    for (int i = 0; i < 40; ++i)
        mask += "*a";
    EXPECT_FALSE(MatchesMask(std::string(200, 'a') + "b", mask + "*c"));
    EXPECT_TRUE(MatchesMask(std::string(200, 'a') + "c", mask + "*c"));
}

// Eight entries with DOS attributes in externalAttr: 0x20 archive, 0x22 archive and hidden, 0x24
// archive and system, 0x10 directory. The same font name sits at the root and under Tools.
ZipBuilder Payload() {
    ZipBuilder b;
    auto add = [&b](BuildEntry e, uint32_t attr) {
        e.externalAttr = attr;
        b.entries.push_back(std::move(e));
    };
    add(BuildEntry::Stored("Keplo.exe", "exe"), 0x20);
    add(BuildEntry::Stored("README", "no extension"), 0x20);
    add(BuildEntry::Stored("hidden.ini", "h"), 0x22);
    add(BuildEntry::Stored("system.dat", "s"), 0x24);
    add(BuildEntry::Folder("Data/"), 0x10);
    add(BuildEntry::Stored("Data/Keplo.mdf", "db"), 0x20);
    add(BuildEntry::Stored("BYekan.ttf", "font"), 0x20);
    add(BuildEntry::Stored("Tools/BYekan.ttf", "font"), 0x20);
    return b;
}

// Each match is recorded by its stored name, found through DirItem with the record's item number,
// in the order FindNext yields it. By default kAnyFileAttr and an empty exclusion filter nothing.
std::vector<std::string> Select(TZipArchive& zip, const std::string& mask, uint32_t attr = kAnyFileAttr,
                                const std::string& exclusion = {}) {
    std::vector<std::string> names;
    TZAArchiveItem rec;
    for (bool f = zip.FindFirst(mask, rec, attr, exclusion); f; f = zip.FindNext(rec))
        names.push_back(zip.DirItem(rec.Handle.ItemNo).Name);
    return names;
}

using Names = std::vector<std::string>;

TEST(Selection, MasksAttributesAndRecursion) {
    auto b = Payload();
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    const Names all = {"Keplo.exe", "README",         "hidden.ini", "system.dat",
                       "Data/",     "Data/Keplo.mdf", "BYekan.ttf", "Tools/BYekan.ttf"};
    // Results come in archive order, not in sorted order.
    EXPECT_EQ(Select(zip, "*.*"), all);
    // With recursion on, a plain name matches that name in every folder.
    EXPECT_EQ(Select(zip, "BYekan.ttf"), (Names{"BYekan.ttf", "Tools/BYekan.ttf"}));
    // Asking for 0x20 drops hidden.ini (0x22), system.dat (0x24) and Data/ (0x10): an entry with a
    // hidden, system or directory bit is selected only when that bit is asked for.
    EXPECT_EQ(Select(zip, "*.*", 0x20),
              (Names{"Keplo.exe", "README", "Data/Keplo.mdf", "BYekan.ttf", "Tools/BYekan.ttf"}));
    EXPECT_EQ(Select(zip, "*.*", kAnyFileAttr, "*.ttf"),
              (Names{"Keplo.exe", "README", "hidden.ini", "system.dat", "Data/", "Data/Keplo.mdf"}));
    // A backslash in the mask matches the "/" of stored names.
    EXPECT_EQ(Select(zip, "Data\\*.mdf"), (Names{"Data/Keplo.mdf"}));
    EXPECT_EQ(Select(zip, "C:Data\\Keplo.mdf"), (Names{"Data/Keplo.mdf"}));  // the drive is dropped

    // Recursion off: a name without a folder matches only at the root, and a path is looked up in
    // the index with case folded.
    zip.Options.Recurse = false;
    EXPECT_EQ(Select(zip, "BYekan.ttf"), (Names{"BYekan.ttf"}));  // exact lookup in the index
    EXPECT_EQ(Select(zip, "tools/byekan.TTF"), (Names{"Tools/BYekan.ttf"}));
    EXPECT_EQ(Select(zip, "*.ttf"), (Names{"BYekan.ttf"}));  // root folder only
    EXPECT_EQ(Select(zip, "Tools/*.ttf"), (Names{"Tools/BYekan.ttf"}));
}

// 1000 equal bytes deflate to a small fraction, so the rate is above 90; an entry with no data
// reports 100.
TEST(Selection, SearchRecordDescribesTheEntry) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Deflated("Reports/r1.txt", std::string(1000, 'r')));
    b.entries.push_back(BuildEntry::Stored("empty.txt", ""));
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    TZAArchiveItem rec;
    ASSERT_TRUE(zip.FindFirst("*.*", rec));
    EXPECT_EQ(rec.FileName, "r1.txt");
    // The record splits the stored name into a file name and a folder path that ends in a
    // backslash.
    EXPECT_EQ(rec.StoredPath, "Reports\\");
    EXPECT_EQ(rec.UncompressedSize, 1000);
    EXPECT_GT(rec.CompressionRate, 90.0);
    EXPECT_EQ(rec.LastModFileDate, 0x5A21);
    ASSERT_TRUE(zip.FindNext(rec));
    EXPECT_EQ(rec.CompressionRate, 100.0);  // an empty entry
    EXPECT_FALSE(zip.FindNext(rec));
}

// FindFirst without a mask argument uses FileMasks and ExclusionMasks. The result keeps archive
// order, README before BYekan.ttf, whatever the order of the masks, and "Tools\*" removes the copy
// under Tools.
TEST(Selection, PropertyListsSelect) {
    auto b = Payload();
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    zip.FileMasks = {"*.ttf", "README"};
    zip.ExclusionMasks = {"Tools\\*"};
    TZAArchiveItem rec;
    Names names;
    for (bool f = zip.FindFirst(rec); f; f = zip.FindNext(rec))
        names.push_back(zip.DirItem(rec.Handle.ItemNo).Name);
    EXPECT_EQ(names, (Names{"README", "BYekan.ttf"}));
}

}  // namespace
}  // namespace keplo::archive::test
