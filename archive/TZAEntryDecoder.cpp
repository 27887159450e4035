/*
 * Decodes one archive entry into an output sink. Run calls Prepare, which reads the local header
 * and sets up decryption. Decode then checks the password, picks an inline or a pipelined path by
 * stored size, and finally checks the size and either the CRC-32 or the AES authentication. Every
 * raw read goes through ReadRaw, which advances readPos_ and shrinks remaining_, so the inflater,
 * the helper thread and DrainRaw all share one cursor. Data errors arrive as TZAEntryDataError and
 * become failed_, which Run turns into an exception unless the run was cancelled, the entry
 * skipped or corrupted files are kept.
 */
#include "archive/TZAEntryDecoder.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>

#include "archive/CodePages.h"
#include "archive/Crc32.h"
#include "archive/EZAException.h"
#include "archive/TAESCryptoTransform.h"
#include "archive/TZABaseArchiver.h"
#include "archive/TZAChunkQueue.h"
#include "archive/TZAInflater.h"
#include "archive/TZAKeyPrefetcher.h"
#include "archive/TZAPkzipClassicTransform.h"

namespace keplo::archive {
namespace {

// ZIP compression method numbers: 0 is stored, 8 is Deflate, 9 is Deflate64.
constexpr uint16_t kStored = 0, kDeflate = 8, kDeflate64 = 9;

// Clamps at the maximum instead of wrapping, so a huge offset plus header lengths cannot come out
// as a small position; for example a = max - 1 and b = 5 yield max, which then falls past the
// central directory and leaves no data to read.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Any algorithm other than AES-128 or AES-192 is treated as a 256-bit key.
int KeyBits(TZACryptoAlgorithm a) {
    return a == TZACryptoAlgorithm::caAES_128 ? 128 : a == TZACryptoAlgorithm::caAES_192 ? 192 : 256;
}

// Runs the producing half of a pipeline on its own thread; closing the queue and joining on destruction
// means the helper never outlives the entry, whichever way the consumer leaves.
class ProducerThread {
  public:
    // The lambda keeps the queue by reference and its own copy of produce. A produce result of 0
    // ends production: that slot goes back unused, so the consumer never pops an empty slot. An
    // exception from produce is handed to the queue through Finish instead of escaping the thread.
    template <class Produce>
    ProducerThread(TZAChunkQueue& queue, Produce produce)
        : queue_(queue), thread_([&queue, produce]() mutable {
              try {
                  while (TZAChunkQueue::Slot* slot = queue.AcquireFree()) {
                      slot->headCrc = 0;  // the CRC of no bytes: joining it changes nothing
                      slot->headLength = 0;
                      slot->size = produce(*slot);
                      if (slot->size == 0) {
                          queue.Release(slot);
                          break;
                      }
                      queue.PushFull(slot);
                  }
                  queue.Finish();
              } catch (...) {
                  queue.Finish(std::current_exception());
              }
          }) {}
    ~ProducerThread() {
        queue_.Close();
        thread_.join();
    }
    ProducerThread(const ProducerThread&) = delete;
    ProducerThread& operator=(const ProducerThread&) = delete;

  private:
    TZAChunkQueue& queue_;
    std::thread thread_;
};

}  // namespace

TZAEntryDecoder::TZAEntryDecoder(TZABaseArchiver& arc, int index, TZAOutputSink& sink)
    : arc_(arc), index_(index), item_(arc.DirItem(index)), sink_(sink) {}

TZAEntryDecoder::~TZAEntryDecoder() = default;

// The AES transform is built before the header is read. With a key prefetcher, key derivation for
// this index, salt and password is taken from it instead of being computed here.
void TZAEntryDecoder::Prepare() {
    const TZAInputStream& stream = *arc_.FStream;
    const uint64_t offset = item_.LocalHeaderOffset();
    if (item_.IsAes()) {
        auto aes = std::make_unique<TAESCryptoTransform>(KeyBits(item_.ZAEncryptionAlgorithm), 2, 0);
        if (TZAKeyPrefetcher* ahead = arc_.FKeyPrefetcher) {
            aes->SetKeySource([ahead, index = index_](const std::vector<uint8_t>& salt, const std::string& password) {
                return ahead->Take(index, salt, password);
            });
        }
        transform_ = std::move(aes);
        transform_->Initialize(TCryptoTransformMode::Decryption);
        transform_->GenerateKey(arc_.Password());
    }
    uint8_t raw[TZAZipLocalHeader::kSize];
    stream.ReadExactAt(offset, raw, sizeof raw);
    const TZAZipLocalHeader lh = ParseLocalHeader(raw);
    // Data starts after the fixed header, the name and the extra field; for example offset 1000
    // with a 12-byte name and no extra field gives 1000 + kSize + 12.
    dataStart_ = SaturatingAdd(offset, sizeof raw + uint64_t{lh.nameLength} + lh.extraLength);
    if (item_.IsEncrypted() && !transform_) {
        // For classic encryption the check byte is the high byte of the modification time when the
        // data-descriptor flag is set, and otherwise the high byte of the CRC (for example
        // 0xA1B2C3D4 gives 0xA1).
        const auto check =
            static_cast<uint8_t>(lh.genPurposeFlag & kFlagDataDescriptor ? lh.lastModTime >> 8 : lh.crc32 >> 24);
        transform_ = std::make_unique<TZAPkzipClassicTransform>(check);
    }
    // Entry data never reaches into the central directory.
    const uint64_t limit = static_cast<uint64_t>(arc_.FDirManager->CentralDirOffset);
    // For example, compressed size 5000, data at 100 and central directory at 3100 leave 3000
    // bytes. This count still includes the encryption frame; Decode subtracts that.
    remaining_ = dataStart_ >= limit ? 0 : std::min(item_.CompressedSize(), limit - dataStart_);
    declared_ = item_.UncompressedSize();
    readPos_ = dataStart_;
}

// Deflate64 raises its own error before any progress state is touched. Other unknown methods only
// mark the entry failed, so they can still be kept as corrupted.
void TZAEntryDecoder::Run() {
    Prepare();
    if (item_.CompressionMethod == kDeflate64)
        arc_.Raise(kErrDeflate64);
    arc_.FSkipFile = false;
    arc_.FProgress = 0;
    arc_.FProgressMax = declared_ != 0 ? declared_ : 2;
    if (item_.CompressionMethod != kStored && item_.CompressionMethod != kDeflate) {
        failed_ = true;
    } else {
        try {
            Decode();
        } catch (const TZAEntryDataError&) {
            failed_ = true;
        }
    }
    // A failure is raised only when no handler cancelled, the entry was not skipped at the
    // password prompt and corrupted files are not kept.
    if (failed_ && !arc_.FProgressCancel && !arc_.ExtractCorruptedFiles && !arc_.FSkipFile)
        arc_.Raise(kErrCorruptedData);
}

// The frame overhead is the transform's start block plus its end block; for example 16 and 10
// bytes around 100 stored bytes leave 74. A skip at the password prompt returns before any writer
// exists, leaving failed_ false.
void TZAEntryDecoder::Decode() {
    if (transform_) {
        const uint64_t overhead = transform_->GetFileStorageStartBlockSize() + transform_->GetFileStorageEndBlockSize();
        if (remaining_ < overhead)
            throw TZAEntryDataError{};  // too short to hold even the encryption frame
        remaining_ -= overhead;
        if (!VerifyPassword())
            return;
        readPos_ = dataStart_ + transform_->GetFileStorageStartBlockSize();
    }
    // Pipelining is chosen on the payload without the frame, against the 2 MiB threshold. The
    // writer computes the CRC only for inline non-AES entries, because the pipelined path keeps
    // its own CRC and AES entries use the authentication code.
    const bool pipelined = remaining_ >= kPipelineThreshold;
    TZAEntryWriter writer(sink_, declared_, !item_.IsAes() && !pipelined, WriterHooks());
    if (pipelined)
        DecodePipelined(writer);
    else
        DecodeInline(writer);
    // A cancelled entry is left partial, so its size and checksum are not judged.
    if (!cancelled_ && !IntegrityHolds(writer))
        failed_ = true;
}

// The loop repeats until the password checks out, prompts are suppressed, or the handler skips the
// entry. The start block is reloaded each round from the same position. The key is rebuilt only
// when the handler actually changed the password.
bool TZAEntryDecoder::VerifyPassword() {
    const TZAInputStream& stream = *arc_.FStream;
    const std::size_t header = transform_->GetFileStorageStartBlockSize();
    // The start block must lie wholly inside the archive before it is loaded.
    if (SaturatingAdd(dataStart_, header) > static_cast<uint64_t>(stream.Size()))
        throw TZAEntryDataError{};
    for (;;) {
        transform_->LoadFileStorageStartBlock(stream, dataStart_);
        const bool good = transform_->CheckPassword(arc_.Password());
        if (good || arc_.SuppressPasswordEvent)
            return true;
        std::string password = codepage::AnsiToUtf8(arc_.Password());
        bool skip = false;
        arc_.DoOnPassword(item_.Name, password, skip);
        if (skip) {
            arc_.FSkipFile = true;
            return false;
        }
        arc_.SetPassword(password);  // stays in force for the following entries
        if (arc_.Password() != transform_->GetPassword())
            transform_->GenerateKey(arc_.Password());
    }
}

// Reads never go past remaining_: with cap 1 MiB and 300 bytes left, this call returns 300 and the
// next returns 0. In split AES mode this thread only authenticates and the consumer decrypts
// later. The cursor moves only after a complete read.
std::size_t TZAEntryDecoder::ReadRaw(uint8_t* buf, std::size_t cap) {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(cap, remaining_));
    if (n == 0)
        return 0;
    if (arc_.FStream->ReadAt(readPos_, buf, n) != n)
        throw TZAEntryDataError{};  // the archive ends inside the entry
    if (splitAes_)
        splitAes_->Authenticate(buf, n);
    else if (transform_)
        transform_->DecryptBuffer(buf, n);
    readPos_ += n;
    remaining_ -= n;
    return n;
}

void TZAEntryDecoder::DrainRaw() {
    // The authentication code covers every encrypted byte, also those after the end of the Deflate stream.
    if (!item_.IsAes())
        return;
    std::vector<uint8_t>& in = arc_.ReadBuffer();
    // Reading through ReadRaw also leaves readPos_ just past the payload, where IntegrityHolds
    // loads the end block.
    while (ReadRaw(in.data(), in.size()) > 0) {
    }
}

void TZAEntryDecoder::DecodeInline(TZAEntryWriter& writer) {
    std::vector<uint8_t>& in = arc_.ReadBuffer();
    if (item_.CompressionMethod == kStored) {
        while (const std::size_t n = ReadRaw(in.data(), in.size()))
            if (!writer.Write(in.data(), n))
                return void(cancelled_ = true);
        return;
    }
    std::vector<uint8_t>& out = arc_.OutputBuffer();
    // The inflater pulls raw input through ReadRaw into the archive's shared read buffer. A cancel
    // returns before DrainRaw, since no integrity check follows.
    TZAInflater inflater([&] { return std::span<const uint8_t>(in.data(), ReadRaw(in.data(), in.size())); });
    while (const std::size_t n = inflater.Next(out.data(), out.size()))
        if (!writer.Write(out.data(), n))
            return void(cancelled_ = true);
    DrainRaw();
}

void TZAEntryDecoder::DecodePipelined(TZAEntryWriter& writer) {
    TZAChunkQueue& queue = arc_.ChunkQueue();
    const bool deflate = item_.CompressionMethod == kDeflate;
    // Nearly incompressible AES data: authenticating is the costly half, decrypting and writing the other.
    const bool compressible = deflate && declared_ / 3 >= remaining_ / 2;
    if (item_.IsAes() && !compressible)
        return DecodeAesPipelined(writer, queue);

    // Otherwise the helper produces the bytes to write (read, decrypt, inflate); this thread writes. The
    // CRC-32 is shared: when the helper has little else to do it covers the first part of each piece.
    crcInPipeline_ = !item_.IsAes();
    // When the helper neither decrypts nor has much to inflate, it takes a share of the CRC work.
    const bool helperLight = !transform_ && !compressible;
    std::vector<uint8_t>& in = arc_.ReadBuffer();
    // The inflater is declared before the helper, so the helper's destructor joins the thread
    // before the inflater and the buffers it reads are destroyed.
    std::optional<TZAInflater> inflater;
    if (deflate)
        inflater.emplace([&] { return std::span<const uint8_t>(in.data(), ReadRaw(in.data(), in.size())); });
    ProducerThread helper(queue, [&](TZAChunkQueue::Slot& slot) {
        const std::size_t n =
            inflater ? inflater->Next(slot.data.data(), slot.data.size()) : ReadRaw(slot.data.data(), slot.data.size());
        if (crcInPipeline_ && helperLight) {
            // The helper computes the CRC of the first three quarters; for example n = 1000 gives
            // a 750-byte head, and the consumer continues over the last 250 bytes.
            slot.headLength = n / 4 * 3;
            slot.headCrc = Crc32Update(0, slot.data.data(), slot.headLength);
        }
        // The trailing raw bytes are drained on the helper thread before it reports the end.
        if (n == 0 && inflater)
            DrainRaw();
        return n;
    });
    WriteSlots(queue, writer);
}

void TZAEntryDecoder::WriteSlots(TZAChunkQueue& queue, TZAEntryWriter& writer) {
    while (TZAChunkQueue::Slot* slot = queue.PopFull()) {
        if (crcInPipeline_) {
            const uint8_t* rest = slot->data.data() + slot->headLength;
            // A slot whose head the helper did not compute has length 0 and CRC 0, so combining it
            // leaves the running CRC unchanged and the whole slot is covered by the update.
            pipelineCrc_ = Crc32Combine(pipelineCrc_, slot->headCrc, static_cast<uint32_t>(slot->headLength));
            pipelineCrc_ = Crc32Update(pipelineCrc_, rest, slot->size - slot->headLength);
        }
        const bool go = writer.Write(slot->data.data(), slot->size);
        // The slot is returned before the cancel check, so a cancelled run never holds one back
        // from the helper.
        queue.Release(slot);
        if (!go)
            return void(cancelled_ = true);
    }
}

// The helper reads and authenticates (the costly half); this thread decrypts, inflates, checks and writes.
void TZAEntryDecoder::DecodeAesPipelined(TZAEntryWriter& writer, TZAChunkQueue& queue) {
    // This is set before the helper starts, so its ReadRaw calls only authenticate. The cast
    // relies on AES entries always getting a TAESCryptoTransform in Prepare.
    splitAes_ = static_cast<TAESCryptoTransform*>(transform_.get());
    ProducerThread helper(queue,
                          [this](TZAChunkQueue::Slot& slot) { return ReadRaw(slot.data.data(), slot.data.size()); });
    TZAChunkQueue::Slot* current = nullptr;
    // Each call releases the previous slot only when the next piece is requested, so the span
    // handed to the inflater stays valid while the inflater uses it. Decryption runs here, in
    // queue order.
    auto next = [&]() -> std::span<const uint8_t> {
        if (current)
            queue.Release(std::exchange(current, nullptr));
        current = queue.PopFull();
        if (!current)
            return {};
        splitAes_->Decrypt(current->data.data(), current->size);
        return {current->data.data(), current->size};
    };
    const auto release = [&] {
        if (current)
            queue.Release(std::exchange(current, nullptr));
    };
    if (item_.CompressionMethod == kStored) {
        for (auto piece = next(); !piece.empty(); piece = next())
            if (!writer.Write(piece.data(), piece.size()))
                return release(), void(cancelled_ = true);
        return release();
    }
    // The inflater holds a copy of next, which still refers to current and to the queue through
    // its captured references.
    TZAInflater inflater(next);
    std::vector<uint8_t>& out = arc_.OutputBuffer();
    while (const std::size_t n = inflater.Next(out.data(), out.size()))
        if (!writer.Write(out.data(), n))
            return release(), void(cancelled_ = true);
    release();
    while (TZAChunkQueue::Slot* slot = queue.PopFull())
        queue.Release(slot);  // let the helper finish the code
}

bool TZAEntryDecoder::IntegrityHolds(const TZAEntryWriter& writer) {
    // The size is checked first; a shorter output fails even if its checksum happens to match.
    if (writer.Produced() != declared_)
        return false;
    if (!item_.IsAes())
        return (crcInPipeline_ ? pipelineCrc_ : writer.Crc()) == item_.CentralDir.crc32;
    // After the payload is fully read, readPos_ points at the end block that holds the
    // authentication code.
    if (!transform_->LoadFileStorageEndBlock(*arc_.FStream, readPos_))
        return false;
    return !transform_->IsDirItemCorrupted();
}

TZAEntryWriter::Hooks TZAEntryDecoder::WriterHooks() {
    TZAEntryWriter::Hooks hooks;
    // With no answer from the handler the default is to cancel, which also sets the
    // progress-cancel flag so Run raises nothing. Returning true asks the writer to retry from
    // where the write stopped.
    hooks.diskFull = [this] {
        bool cancel = true;
        arc_.DoOnDiskFull(-1, arc_.FileName, cancel);
        if (cancel)
            arc_.FProgressCancel = true;
        return !cancel;
    };
    hooks.progress = [this](uint64_t produced) { return arc_.ReportProgress(produced); };
    return hooks;
}

}  // namespace keplo::archive
