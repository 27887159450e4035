// Entries that cannot be extracted: corrupted data, truncated archives, wrong passwords, full disks,
// and lengths in the archive that do not fit.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExtractionFixture.h"
#include "archive/EZAException.h"

namespace keplo::archive::test {
namespace {

namespace fs = std::filesystem;

// Drives TZipArchive extraction into failure paths and checks what each one reports: the native
// error passed to OnProcessFileFailure or carried by EZAException, the Failed, Skipped and Aborted
// fields of TZAExtractResult, the questions put to a TZAPrompter, and what is left in the output
// folder. Archives come from ZipBuilder with fields overridden, from external archivers, or from
// bytes patched after building. Tests using the ExtractionFixture helpers (OpenBuilt, OpenBytes,
// AnswerFailures, ExtractAll, OutTree) share the fixture's zip object, while table-driven tests
// build their own TZipArchive and TempDir per row so rows cannot see each other's output.
// WithCorruptMiddle gives three deflated entries whose middle one carries an overridden CRC, and
// the tests expect b.txt alone to fail.
ZipBuilder WithCorruptMiddle() {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Deflated("a.txt", std::string(2000, 'a')));
    b.entries.push_back(BuildEntry::Deflated("b.txt", std::string(2000, 'b')));
    b.entries.back().crcOverride = true;
    b.entries.back().crc = 0x12345678;
    b.entries.push_back(BuildEntry::Deflated("c.txt", std::string(2000, 'c')));
    return b;
}

class Failures : public ExtractionFixture {};

TEST_F(Failures, CorruptedEntryAmongGoodOnes) {
    // Each row pairs the answer given for the failing entry with the files expected in the output
    // and the Aborted flag: Ignore skips b.txt and still extracts c.txt, while Abort stops after
    // the failure, so only a.txt exists.
    const struct {
        TZAAction action;
        std::vector<std::string> tree;
        bool aborted;
    } rows[] = {{TZAAction::fxaIgnore, {"a.txt", "c.txt"}, false}, {TZAAction::fxaAbort, {"a.txt"}, true}};
    for (const auto& row : rows) {
        TempDir scratch;
        auto b = WithCorruptMiddle();
        WriteFile(scratch / "a.zip", b.Build());
        TZipArchive z;
        z.FileName = scratch / "a.zip";
        z.OpenArchive(0);
        z.BaseDir = scratch / "out";
        std::vector<int> natives;
        // The handler checks that the failure concerns b.txt, records the native error so the test
        // can see it was asked exactly once, and answers with the row's action.
        z.OnProcessFileFailure = [&](TZABaseArchiver&, const std::string& name, TZAProcessOperation, int native, int,
                                     const std::string&, TZAAction& action) {
            EXPECT_EQ(name, "b.txt");
            natives.push_back(native);
            action = row.action;
        };
        const TZAExtractResult r = z.ExtractFiles("*.*", kAnyFileAttr);  // no exception either way
        EXPECT_EQ(natives, std::vector<int>{kErrCorruptedData});
        ASSERT_EQ(r.Failed.size(), 1u);
        EXPECT_EQ(r.Failed[0].FileName, "b.txt");
        EXPECT_EQ(r.Aborted, row.aborted);
        EXPECT_FALSE(r.Succeeded());
        // The listing is sorted because directory_iterator gives no order; a leftover partial or
        // temporary file would show up here as an extra name.
        std::vector<std::string> tree;
        for (const auto& e : fs::directory_iterator(scratch / "out"))
            tree.push_back(e.path().filename().string());
        std::sort(tree.begin(), tree.end());
        EXPECT_EQ(tree, row.tree);  // no partial b.txt and no temporary file
    }
}

TEST_F(Failures, RetryRepeatsTheEntry) {
    auto b = WithCorruptMiddle();
    OpenBuilt(b);
    int calls = 0;
    // The first call asks for a retry and the second gives up; the corrupted entry fails again on
    // the retry, so the handler runs twice while the result lists b.txt only once.
    zip.OnProcessFileFailure = [&](TZABaseArchiver&, const std::string&, TZAProcessOperation, int, int,
                                   const std::string&, TZAAction& action) {
        action = ++calls == 1 ? TZAAction::fxaRetry : TZAAction::fxaIgnore;
    };
    EXPECT_EQ(ExtractAll().Failed.size(), 1u);
    EXPECT_EQ(calls, 2);
}

// Stands in for the interactive user: it records every caption, message and button set it is
// shown, and answers from fixed values instead of asking.
class RecordingPrompter : public TZAPrompter {
  public:
    std::vector<std::string> messages;
    std::vector<Buttons> buttons;
    std::vector<std::string> captions;
    // Handed out by the first AskPassword call only; std::exchange leaves it empty, so later calls
    // return nullopt, which the password tests treat as a cancel.
    std::optional<std::string> password;
    std::optional<std::string> AskPassword(std::string_view caption, std::string_view prompt, int maxLength) override {
        captions.emplace_back(caption);
        EXPECT_EQ(prompt, "Enter password: ");
        EXPECT_EQ(maxLength, 255);
        return std::exchange(password, std::nullopt);
    }
    // Always answers Ignore, so extraction goes on past each failure while the question is kept
    // for checking.
    TZAAction AskFailureAction(std::string_view message, Buttons b) override {
        messages.emplace_back(message);
        buttons.push_back(b);
        return TZAAction::fxaIgnore;
    }
};

// No OnProcessFileFailure handler is set here, so the failure question has to reach the prompter,
// with the full message text and the Abort/Retry/Ignore buttons.
TEST_F(Failures, DefaultQuestionsGoToThePrompter) {
    auto b = WithCorruptMiddle();
    OpenBuilt(b);
    RecordingPrompter prompter;
    zip.Prompter = &prompter;
    ExtractAll();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0],
              "Invalid size or check sum of file or unsupported compression format - Native error: 00008. "
              "File processing error, possibly disk is full");
    EXPECT_EQ(prompter.buttons[0], TZAPrompter::Buttons::AbortRetryIgnore);
}

TEST_F(Failures, TruncatedArchive) {
    ZipBuilder b;
    // The first entry is large enough that the second's stored size is still smaller than the cut file, so
    // the recovery scan lists it.
    b.entries.push_back(BuildEntry::Stored("first.txt", std::string(20000, 'f')));
    b.entries.push_back(BuildEntry::Stored("second.bin", std::string(5000, 's')));
    Bytes file = b.Build();
    // The kept length is the second entry's local header offset plus the 30-byte fixed local
    // header, its 10-byte name "second.bin", and 1000 of its 5000 data bytes.
    file.resize(b.localOffsets[1] + 30 + 10 + 1000);  // cut inside the second entry's data
    OpenBytes(file);
    std::vector<int> natives;
    AnswerFailures(TZAAction::fxaIgnore, &natives);
    const TZAExtractResult r = ExtractAll();
    EXPECT_EQ(natives, std::vector<int>{kErrCorruptedData});
    EXPECT_EQ(OutTree(), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(r.Failed.size(), 1u);
}

// Unlike a damaged entry, a local header offset past the end of the file ends the whole
// ExtractFiles call with keplo::Error even though failures are answered with Ignore; the entry
// extracted before it remains.
TEST_F(Failures, LocalHeaderPastTheEndLeavesTheCall) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("first.txt", "complete"));
    b.entries.push_back(BuildEntry::Stored("far.txt", "far"));
    b.entries.back().zip64 = true;
    Bytes file = b.Build();
    // Point the second entry's ZIP64 offset far beyond the end of the file: its central header is the
    // second "PK\1\2"; the ZIP64 field follows the name and holds sizes (16 bytes), then the offset.
    const std::string sig("PK\x01\x02", 4);
    const auto first = std::search(file.begin(), file.end(), sig.begin(), sig.end());
    const auto second = std::search(first + 1, file.end(), sig.begin(), sig.end());
    const std::size_t header = static_cast<std::size_t>(second - file.begin());
    // The index is the central header start plus its 46 fixed bytes, the name, the 4-byte extra
    // field ID and size, the 16 bytes of sizes, and 7 more to reach the top byte of the
    // little-endian 8-byte offset, whose new value lies far past the end.
    file[header + 46 + b.entries[1].name.size() + 4 + 16 + 7] = 0x7F;
    OpenBytes(file);
    AnswerFailures(TZAAction::fxaIgnore);
    EXPECT_THROW(ExtractAll(), keplo::Error);
    EXPECT_EQ(OutTree(), std::vector<std::string>{"first.txt"});
}

TEST_F(Failures, WrongPasswordSkipsEncryptedEntries) {
    KEPLO_REQUIRE_ARCHIVERS();
    OpenGenerated({{"Data/a.txt", "alpha"}, {"b.txt", "beta"}}, "7zz a -tzip -mem=AES256 -ppw ../fixture.zip .");
    // The prompter below has no password to give, so each encrypted entry prompts once, gets a
    // cancel and is skipped rather than failed.
    zip.SetPassword("wrong");
    RecordingPrompter prompter;  // answers Cancel
    zip.Prompter = &prompter;
    const TZAExtractResult r = ExtractAll();
    // Skipped names use backslashes while the prompt captions keep the stored forward slashes.
    EXPECT_EQ(r.Skipped, (std::vector<std::string>{"Data\\a.txt", "b.txt"}));
    EXPECT_TRUE(r.Failed.empty());
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(prompter.captions, (std::vector<std::string>{"Password for \"Data/a.txt\"", "Password for \"b.txt\""}));
    // The folder Data/ is created before its file is tried, and stays after that file is skipped.
    EXPECT_EQ(OutTree(), std::vector<std::string>{"Data/"});  // folders are made, no file is left
}

TEST_F(Failures, PasswordGivenAtThePromptStaysInForce) {
    KEPLO_REQUIRE_ARCHIVERS();
    // An empty password always asks for traditional entries; a wrong one asks for AES entries, whose keys
    // may already have been derived ahead with it.
    const struct {
        const char* command;
        const char* initial;
    } rows[] = {{"zip -q -P pw ../fixture.zip a.txt b.txt c.txt", ""},
                {"7zz a -tzip -mem=AES256 -ppw ../fixture.zip a.txt b.txt c.txt", "wrong"}};
    // Each row needs one prompt: after "pw" is typed for the first entry, b.txt and c.txt extract
    // without asking, and the archive's Password() reports the prompted value afterwards.
    for (const auto& row : rows) {
        TempDir scratch;
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            WriteFile(scratch / ("src/" + std::string(n)), n);
        ASSERT_EQ(RunIn(scratch / "src", row.command), 0);
        TZipArchive z;
        z.FileName = scratch / "fixture.zip";
        z.OpenArchive(0);
        z.BaseDir = scratch / "out";
        z.SetPassword(row.initial);
        RecordingPrompter prompter;
        prompter.password = "pw";
        z.Prompter = &prompter;
        EXPECT_TRUE(z.ExtractFiles("*.*", kAnyFileAttr).Succeeded()) << row.command;
        EXPECT_EQ(prompter.captions.size(), 1u) << row.command;
        EXPECT_EQ(z.Password(), "pw");
        EXPECT_EQ(ReadText(scratch / "out/c.txt"), "c.txt");
    }
}

TEST_F(Failures, SuppressedPasswordEventFailsTheEntry) {
    KEPLO_REQUIRE_ARCHIVERS();
    OpenGenerated({{"a.txt", std::string(100, 'a')}}, "7zz a -tzip -mem=AES256 -ppw ../fixture.zip .");
    zip.SetPassword("wrong");
    // With the password event suppressed, no prompt is shown; the wrong password surfaces as a
    // failure of the entry with the corrupted-data native error.
    zip.SuppressPasswordEvent = true;
    std::vector<int> natives;
    AnswerFailures(TZAAction::fxaIgnore, &natives);
    ExtractAll();
    EXPECT_EQ(natives, std::vector<int>{kErrCorruptedData});
    EXPECT_FALSE(OutExists("a.txt"));
}

// Flips bytes of a single-entry archive from an independent writer: AES data ends 10 bytes of code before
// `end` (the data descriptor or the central directory).
Bytes Patched(const std::string& path, const std::function<void(Bytes&)>& patch) {
    // Reading the file fresh for each row keeps the patches of one row out of the next.
    Bytes file = ReadFile(path);
    patch(file);
    return file;
}

// Returns the offset of the first occurrence of sig, or file.size() when it is absent, because
// std::search then returns end.
std::size_t Find(const Bytes& file, const std::string& sig) {
    return static_cast<std::size_t>(std::search(file.begin(), file.end(), sig.begin(), sig.end()) - file.begin());
}

TEST_F(Failures, AuthenticationCodeDecidesForAesEntries) {
    KEPLO_REQUIRE_ARCHIVERS();
    std::string content(3000, '\0');
    // Varied bytes derived from the index, so the content is not a single repeated character.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(dir / "src/q.txt", content);
    ASSERT_EQ(
        RunIn(dir / "src", "bsdtar --format zip --options zip:encryption=aes256 --passphrase pw -cf ../ae1.zip q.txt"),
        0);
    const struct {
        const char* label;
        std::function<void(Bytes&)> patch;
        bool extracts;
    } rows[] = {
        // AE-1 keeps a CRC; a wrong one is not consulted when the code matches.
        {"wrong_crc",
         [](Bytes& f) {
             // Plus 4 past the data descriptor signature is the CRC; plus 16 past the central
             // header signature is the CRC field of the central header. Both copies are flipped so
             // no stored CRC matches the data.
             f[Find(f, std::string("PK\x07\x08", 4)) + 4] ^= 0xFF;
             f[Find(f, std::string("PK\x01\x02", 4)) + 16] ^= 0xFF;
         },
         true},
        {"altered_code", [](Bytes& f) { f[Find(f, std::string("PK\x07\x08", 4)) - 1] ^= 0x01; }, false},
        {"altered_data", [](Bytes& f) { f[Find(f, std::string("PK\x07\x08", 4)) - 200] ^= 0x01; }, false},
    };
    for (const auto& row : rows) {
        TempDir scratch;
        WriteFile(scratch / "a.zip", Patched(dir / "ae1.zip", row.patch));
        TZipArchive z;
        z.FileName = scratch / "a.zip";
        z.OpenArchive(0);
        z.SetPassword("pw");
        TZAMemorySink sink;
        // Rows that should extract compare the full content; the others must throw EZAException
        // with the corrupted-data native error, and returning normally counts as a test failure.
        if (row.extracts) {
            z.ExtractItemToStream(0, sink);
            EXPECT_EQ(sink.Bytes(), Bytes(content.begin(), content.end())) << row.label;
        } else {
            try {
                z.ExtractItemToStream(0, sink);
                ADD_FAILURE() << row.label << " extracted";
            } catch (const EZAException& e) {
                EXPECT_EQ(e.NativeError(), kErrCorruptedData) << row.label;
            }
        }
    }
}

// Large entries take the two-thread path, where the CRC-32 may be shared between the threads.
TEST_F(Failures, WrongCrcOfLargeEntries) {
    // 3 MiB of pseudo-random bytes from a linear congruential generator, so deflate cannot shrink
    // them much, while the 6 MiB run of 'c' below compresses heavily; both are large enough for
    // the two-thread path.
    std::string noise(3 << 20, '\0');
    uint32_t x = 12345;
    for (char& c : noise)
        c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    const struct {
        const char* label;
        BuildEntry entry;
    } rows[] = {{"stored", BuildEntry::Stored("s.bin", noise)},
                {"deflate_incompressible", BuildEntry::Deflated("d.bin", noise)},
                {"deflate_compressible", BuildEntry::Deflated("c.txt", std::string(6 << 20, 'c'))}};
    for (const auto& row : rows) {
        // Each row is extracted once with its true CRC and once with the lowest bit of the CRC
        // flipped, so a pass proves the check neither fails good data nor misses bad data.
        for (const bool wrong : {false, true}) {
            ZipBuilder b;
            b.entries.push_back(row.entry);
            if (wrong) {
                b.entries[0].crcOverride = true;
                b.entries[0].crc = Crc32(b.entries[0].plain) ^ 1;
            }
            TZipArchive z;
            z.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
            TZAMemorySink sink;
            bool failed = false;
            try {
                z.ExtractItemToStream(0, sink);
            } catch (const EZAException& e) {
                // Only the corrupted-data native error counts as the expected failure; any other
                // EZAException leaves failed false and fails the expectation.
                failed = e.NativeError() == kErrCorruptedData;
            }
            EXPECT_EQ(failed, wrong) << row.label;
            if (!wrong) {
                EXPECT_EQ(sink.Bytes(), b.entries[0].plain) << row.label;
            }
        }
    }
}

// Simulates a disk that fills once: the first Write takes half the bytes offered and reports that
// short count, and later writes take everything.
class FlakySink : public TZAOutputSink {
  public:
    int failuresLeft = 1;
    Bytes bytes;
    std::size_t Write(const uint8_t* data, std::size_t n) override {
        if (failuresLeft > 0) {
            --failuresLeft;
            const std::size_t part = n / 2;
            bytes.insert(bytes.end(), data, data + part);
            return part;
        }
        bytes.insert(bytes.end(), data, data + n);
        return n;
    }
};

TEST_F(Failures, DiskFull) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Deflated("big.txt", std::string(100000, 'x')));
    OpenBuilt(b);
    {
        FlakySink sink;
        try {
            // With no OnDiskFull handler the short write ends the extraction with the disk-full
            // native error.
            zip.ExtractItemToStream(0, sink);
            ADD_FAILURE() << "no disk-full error";
        } catch (const EZAException& e) {
            EXPECT_EQ(e.NativeError(), kErrDiskFull);
        }
    }
    for (const bool retry : {true, false}) {
        FlakySink sink;
        int asked = 0;
        // The handler receives volume -1, the archive's file name, and cancel preset to true;
        // clearing cancel asks for a retry.
        zip.OnDiskFull = [&](TZABaseArchiver&, int volume, const std::string& file, bool& cancel) {
            EXPECT_EQ(volume, -1);
            EXPECT_EQ(file, zip.FileName);
            EXPECT_TRUE(cancel);
            ++asked;
            cancel = !retry;
        };
        zip.ExtractItemToStream(0, sink);  // a cancel is no failure
        EXPECT_EQ(asked, 1);
        // After a retry the sink holds exactly the 100000 bytes, so the retry writes only what the
        // short write left out; after a cancel the call returns without an exception and the
        // output is short.
        EXPECT_EQ(sink.bytes.size() == 100000, retry);
    }
}

// Lengths that do not fit the data, and checks an entry might try to dodge, fail the entry without reading
// or writing beyond it.
TEST_F(Failures, MalformedEntriesFailWithoutOverrun) {
    const struct {
        const char* label;
        std::function<BuildEntry()> make;
    } rows[] = {
        {"aes_shorter_than_its_frame",
         [] {
             auto e = BuildEntry::Stored("a", std::string(20, 'x'));
             // Flag bit 0 marks the entry encrypted and method 99 marks AES, yet the 20 stored
             // bytes are fewer than the frame the reader needs around the data.
             e.flags = 1;
             e.method = 99;
             e.centralExtra = AesExtra(2, 3, 0);
             return e;
         }},
        {"traditional_shorter_than_its_header",
         [] {
             auto e = BuildEntry::Stored("t", std::string(5, 'x'));
             // Encrypted with the traditional scheme, but 5 data bytes cannot hold its 12-byte
             // encryption header.
             e.flags = 1;
             return e;
         }},
        {"aes_field_too_short",
         [] {
             auto e = BuildEntry::Stored("s", std::string(40, 'x'));
             e.flags = 1;
             e.method = 99;
             // The AES extra field 0x9901 carries only 3 data bytes, fewer than the field's fixed
             // layout.
             e.centralExtra = ExtraField(0x9901, {1, 0, 'A'});
             return e;
         }},
        {"compressed_size_beyond_the_file",
         [] {
             auto e = BuildEntry::Stored("c", "short");
             // Declares about 2 GiB for an entry whose data is the 5 bytes of "short", so reading
             // by the declared size would run past the file.
             e.compSize = 0x7FFFFFF0;
             e.unCompSize = 0x7FFFFFF0;
             return e;
         }},
        // A version needed from the strong-encryption range does not exempt an entry from the CRC check.
        {"wrong_crc_high_version",
         [] {
             auto e = BuildEntry::Stored("v", "data");
             e.extractVersion = 0x4114;
             e.crcOverride = true;
             e.crc = 1;
             return e;
         }},
        {"more_output_than_declared",
         [] {
             auto e = BuildEntry::Deflated("bomb", std::string(1 << 20, 'z'));
             // 1 MiB of 'z' deflates to little, but the entry declares 10 bytes uncompressed;
             // extraction must stop instead of writing the surplus.
             e.unCompSize = 10;
             return e;
         }},
    };
    for (const auto& row : rows) {
        ZipBuilder b;
        b.entries.push_back(row.make());
        TZipArchive z;
        z.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
        // A password and a suppressed event let the encrypted rows reach their checks without a
        // prompt.
        z.SetPassword("pw");
        z.SuppressPasswordEvent = true;
        TZAMemorySink sink;
        try {
            z.ExtractItemToStream(0, sink);
            ADD_FAILURE() << row.label << " extracted";
        } catch (const EZAException& e) {
            EXPECT_EQ(e.NativeError(), kErrCorruptedData) << row.label;
        }
        // Whatever was written before the failure never exceeds the declared uncompressed size,
        // which is the overrun this test guards against.
        EXPECT_LE(sink.Bytes().size(), z.DirItem(0).UncompressedSize()) << row.label;
    }
}

}  // namespace
}  // namespace keplo::archive::test
