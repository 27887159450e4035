// Feeds arbitrary server answers to the client through a fake transport that hands them out in
// pieces of arbitrary sizes. Input: one flags byte, one seed byte for the piece sizes, then the bytes
// the "server" sends.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "download/HttpClient.h"
#include "download/MemoryStream.h"
#include "download/Transport.h"

namespace {

using keplo::download::ConnectPhase;

// Connect always succeeds, reporting the three phases in order, and Send discards its bytes.
// Receive hands the scripted answer out in pieces of 1 to 97 bytes chosen by a linear congruential
// step, and returns 0 once the data is used up.
class ScriptedTransport final : public keplo::download::Transport {
  public:
    // OR-ing in 1 keeps the state odd, so a zero seed still varies the pieces.
    ScriptedTransport(std::string_view data, uint8_t seed) : data_(data), state_(seed | 1u) {}
    void Connect(const std::string&, uint16_t, int, const std::function<void(ConnectPhase)>& phase) override {
        phase(ConnectPhase::Resolving);
        phase(ConnectPhase::Connecting);
        open_ = true;
        phase(ConnectPhase::Connected);
    }
    bool IsOpen() const override { return open_; }
    void Send(std::string_view) override {}
    std::size_t Receive(char* buf, std::size_t n, int) override {
        state_ = state_ * 1103515245u + 12345u;
        // Never more than the caller's buffer or the bytes left.
        const std::size_t piece = std::min<std::size_t>({n, data_.size(), 1 + (state_ >> 16) % 97});
        std::copy(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(piece), buf);
        data_.remove_prefix(piece);
        return piece;
    }
    void Close() override { open_ = false; }

  private:
    std::string_view data_;
    uint32_t state_;
    bool open_ = false;
};

}  // namespace

// Flag bits: the low four give both the starting position in the 16-byte output and the Range
// start (when 0x10 is set). 0x20 sets EntityLength to 100, 0x40 disconnects on the third OnWork,
// and 0x80 sends HEAD instead of GET. Two requests run on one client, so the second meets whatever
// the first left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const std::string_view answer(reinterpret_cast<const char*>(data + 2), size - 2);
    keplo::download::THttpClient client(std::make_unique<ScriptedTransport>(answer, data[1]));
    keplo::download::MemoryStream out;
    out.Write("previous content", 16);
    out.Seek(flags & 0x0f);
    if (flags & 0x10)
        client.Request().Range = std::to_string(flags & 0x0f) + "-";
    if (flags & 0x20)
        client.Request().EntityLength = 100;
    int works = 0;
    client.OnWork = [&](keplo::download::THttpClient& c, keplo::download::WorkMode, int64_t total) {
        // A negative total becomes a crash the fuzzer reports; exceptions from the requests are
        // expected and swallowed.
        if (total < 0)
            __builtin_trap();
        if ((flags & 0x40) && ++works == 3)
            c.Disconnect();
    };
    for (int request = 0; request < 2; ++request) {
        try {
            if (flags & 0x80) {
                client.Head("http://127.0.0.1/download/SQL64.zip");
            } else {
                client.Get("http://127.0.0.1/download/SQL64.zip", out);
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}
