#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/TZACryptoTransform.h"
#include "archive/TZAEntryWriter.h"
#include "archive/TZAOutputSink.h"
#include "archive/ZATypes.h"

namespace keplo::archive {

class TZABaseArchiver;

/// Decodes one entry into a sink: local header -> password check -> read and decrypt -> inflate -> size,
/// CRC or authentication check -> sink. Large entries run as a two-stage pipeline, the reading half on a
/// helper thread; events and prompts always run on the calling thread.
class TZAEntryDecoder {
  public:
    /// Entries of at least this many stored bytes are pipelined.
    static constexpr uint64_t kPipelineThreshold = 2u << 20;
    /// Read and output chunk size.
    static constexpr std::size_t kChunk = 1u << 20;

    TZAEntryDecoder(TZABaseArchiver& arc, int index, TZAOutputSink& sink);
    ~TZAEntryDecoder();

    /// Raises EZAException 8 for a failed entry (unless cancelled, skipped or corrupted files are kept),
    /// 55 for Deflate64; platform errors (an archive ending before the local header) pass through.
    void Run();

  private:
    void Prepare();
    [[nodiscard]] bool VerifyPassword();
    void Decode();
    void DecodeInline(TZAEntryWriter& writer);
    void DecodePipelined(TZAEntryWriter& writer);
    void DrainRaw();
    std::size_t ReadRaw(uint8_t* buf, std::size_t cap);
    void DecodeAesPipelined(TZAEntryWriter& writer, class TZAChunkQueue& queue);
    void WriteSlots(TZAChunkQueue& queue, TZAEntryWriter& writer);
    [[nodiscard]] bool IntegrityHolds(const TZAEntryWriter& writer);
    TZAEntryWriter::Hooks WriterHooks();

    TZABaseArchiver& arc_;
    const int index_;
    const TDirItem& item_;
    TZAOutputSink& sink_;
    std::unique_ptr<TZACryptoTransform> transform_;
    uint64_t dataStart_ = 0;                         // first byte after the local header
    uint64_t readPos_ = 0;                           // next byte of entry data to read
    uint64_t remaining_ = 0;                         // data bytes still to read (encryption overhead excluded)
    uint64_t declared_ = 0;                          // uncompressed size
    class TAESCryptoTransform* splitAes_ = nullptr;  // set: ReadRaw only authenticates, the consumer decrypts
    bool crcInPipeline_ = false;  // the pipeline keeps the CRC-32 in pipelineCrc_ instead of the writer
    uint32_t pipelineCrc_ = 0;
    bool failed_ = false;
    bool cancelled_ = false;
};

}  // namespace keplo::archive
