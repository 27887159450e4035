/*
 * Writes ZIP archives byte by byte for tests. Build emits each entry's local header and data in
 * order while collecting that entry's central directory record in a separate buffer. It then
 * appends the directory, an optional ZIP64 end record and locator, and the end record. Every
 * BuildEntry field is written into the headers as given, so overridden CRCs, sizes, methods, flags
 * or extras produce deliberately malformed archives. All integers are written little-endian
 * through U16, U32 and U64, and each Build call clears and refills localOffsets.
 */
#include "ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace keplo::archive::test {
namespace {

// Little-endian, low byte first. Only the low 16 bits of v are written.
void U16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
void U64(Bytes& b, uint64_t v) {
    U32(b, static_cast<uint32_t>(v));
    U32(b, static_cast<uint32_t>(v >> 32));
}
void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}
void Append(Bytes& b, const std::string& more) {
    b.insert(b.end(), more.begin(), more.end());
}

}  // namespace

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

uint32_t Crc32(const Bytes& data) {
    // Uses zlib's crc32 starting from 0, the same CRC that ZIP headers carry.
    return static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
}

Bytes Deflate(const Bytes& data, int level) {
    z_stream z{};
    // A negative windowBits of -15 makes zlib write raw Deflate, without the zlib header and
    // Adler-32 trailer.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // deflateBound gives the largest possible output for one Z_FINISH call, with 16 bytes of
    // margin, so a single deflate call must finish. If it does not, the function throws.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // Shrinks the buffer to the bytes actually produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

BuildEntry BuildEntry::Stored(std::string name, const std::string& content) {
    BuildEntry e;
    e.name = std::move(name);
    e.plain = ToBytes(content);
    // For a stored entry, data and plain are the same bytes and method stays 0.
    e.data = e.plain;
    return e;
}

BuildEntry BuildEntry::Deflated(std::string name, const std::string& content) {
    BuildEntry e;
    e.name = std::move(name);
    e.plain = ToBytes(content);
    e.data = Deflate(e.plain);
    // Method 8 is Deflate in the ZIP format.
    e.method = 8;
    return e;
}

BuildEntry BuildEntry::Folder(std::string name) {
    BuildEntry e;
    e.name = std::move(name);
    // 0x10 is the directory attribute bit. The name is used as given, with no slash appended, and
    // plain stays empty, so the CRC and both sizes come out as 0.
    e.externalAttr = 0x10;
    return e;
}

Bytes ExtraField(uint16_t id, const Bytes& data) {
    Bytes b;
    U16(b, id);
    // The length field holds only 16 bits, so data longer than 65535 bytes gets a truncated size.
    U16(b, static_cast<uint32_t>(data.size()));
    Append(b, data);
    return b;
}

// Field layout: vendor version, the two letters "AE", the key strength byte, then the entry's
// actual compression method.
Bytes AesExtra(uint16_t vendorVersion, uint8_t strength, uint16_t method) {
    Bytes d;
    U16(d, vendorVersion);
    d.push_back('A');
    d.push_back('E');
    d.push_back(strength);
    U16(d, method);
    return ExtraField(0x9901, d);
}

Bytes UnicodeNameExtra(const std::u16string& name, std::optional<uint32_t> countOverride) {
    Bytes d = ToBytes("NUCX");
    // countOverride lets a test write a character count that disagrees with the characters that
    // follow.
    U32(d, countOverride.value_or(static_cast<uint32_t>(name.size())));
    for (const char16_t c : name)
        U16(d, c);
    return ExtraField(0x554E, d);
}

Bytes ZipBuilder::Build() {
    Bytes out = prefix;
    // With offsetsFromFileStart false, stored offsets leave out the prefix. For example, with a
    // 100-byte prefix the first entry's offset is stored as 0, not 100. localOffsets always record
    // absolute positions in the built file.
    const uint64_t base = offsetsFromFileStart ? 0 : prefix.size();
    localOffsets.clear();
    Bytes central;
    for (const BuildEntry& e : entries) {
        const uint64_t offset = out.size() - base;
        localOffsets.push_back(out.size());
        const uint32_t crc = e.crcOverride ? e.crc : Crc32(e.plain);
        // ZIP64 entries put 0xFFFFFFFF in the 32-bit fields. Otherwise an override or the real
        // size is used; the real size is truncated to 32 bits.
        const uint32_t comp = e.zip64 ? 0xFFFFFFFF : e.compSize.value_or(static_cast<uint32_t>(e.data.size()));
        const uint32_t uncomp = e.zip64 ? 0xFFFFFFFF : e.unCompSize.value_or(static_cast<uint32_t>(e.plain.size()));
        Bytes z64;
        // The ZIP64 extra holds the uncompressed size, the compressed size and the local header
        // offset as 64-bit values, in that order. It goes only into the central record; the local
        // header carries localExtra alone.
        if (e.zip64) {
            Bytes d;
            U64(d, e.plain.size());
            U64(d, e.data.size());
            U64(d, offset);
            z64 = ExtraField(0x0001, d);
        }
        Bytes local;
        U32(local, 0x04034B50);
        // Version needed, flags, method, time and date, in local header order.
        for (uint32_t v :
             {uint32_t{e.extractVersion}, uint32_t{e.flags}, uint32_t{e.method}, uint32_t{e.time}, uint32_t{e.date}})
            U16(local, v);
        U32(local, crc);
        U32(local, comp);
        U32(local, uncomp);
        U16(local, static_cast<uint32_t>(e.name.size()));
        U16(local, static_cast<uint32_t>(e.localExtra.size()));
        Append(local, e.name);
        Append(local, e.localExtra);
        Append(out, local);
        // The data follows the local header directly. No data descriptor is written, even when the
        // flags request one.
        Append(out, e.data);

        U32(central, 0x02014B50);
        for (uint32_t v : {uint32_t{e.versionMadeBy}, uint32_t{e.extractVersion}, uint32_t{e.flags}, uint32_t{e.method},
                           uint32_t{e.time}, uint32_t{e.date}})
            U16(central, v);
        U32(central, crc);
        U32(central, comp);
        U32(central, uncomp);
        const Bytes extra = [&] {
            Bytes x = z64;
            Append(x, e.centralExtra);
            return x;
        }();
        U16(central, static_cast<uint32_t>(e.name.size()));
        U16(central, static_cast<uint32_t>(extra.size()));
        U16(central, static_cast<uint32_t>(e.comment.size()));
        // Disk number start and internal attributes are always written as 0.
        U16(central, 0);
        U16(central, 0);
        U32(central, e.externalAttr);
        U32(central, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
        Append(central, e.name);
        Append(central, extra);
        Append(central, e.comment);
    }
    // Returns without the central directory or end record, but localOffsets is already filled in.
    if (omitDirEnd)
        return out;
    // The central directory starts here, measured from the same base as the entry offsets.
    const uint64_t dirOffset = out.size() - base;
    Append(out, central);
    const uint64_t count = entries.size();
    if (zip64End) {
        const uint64_t endOffset = out.size() - base;
        U32(out, 0x06064B50);
        // 44 is the record size excluding the signature and this size field itself. Version 45
        // marks ZIP64, and both disk numbers are 0.
        U64(out, 44);
        U16(out, 45);
        U16(out, 45);
        U32(out, 0);
        U32(out, 0);
        U64(out, count);
        U64(out, count);
        U64(out, central.size());
        U64(out, dirOffset);
        // The locator: its signature, disk 0 holding the ZIP64 end record, that record's offset,
        // and one disk in total.
        U32(out, 0x07064B50);
        U32(out, 0);
        U64(out, endOffset);
        U32(out, 1);
    }
    U32(out, 0x06054B50);
    U16(out, 0);
    U16(out, 0);
    // With zip64End, the count is the 0xFFFF sentinel and any override is ignored. Otherwise the
    // count is cast to 16 bits, which truncates counts above 65535.
    const uint32_t n = zip64End ? 0xFFFF : entryCountOverride.value_or(static_cast<uint16_t>(count));
    U16(out, n);
    U16(out, n);
    U32(out, zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
    U32(out, zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(dirOffset));
    U16(out, static_cast<uint32_t>(comment.size()));
    Append(out, comment);
    // The comment length covers only the comment, so trailer bytes lie outside the declared
    // archive.
    Append(out, trailer);
    return out;
}

}  // namespace keplo::archive::test
