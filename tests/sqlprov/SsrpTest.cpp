/*
 * Tests the SSRP message format and the UDP client against resolvers that run on their own threads
 * on loopback. The parsing tests cover answer packets and request packets. The client tests cover
 * looking up one instance's port within a time budget and enumerating instances across several
 * targets. TestResolver binds to a port the system chooses and serves until it is destroyed,
 * counting every non-empty datagram it receives, including those it leaves unanswered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Text.h"
#include "platform/UdpSocket.h"
#include "sqlprov/SsrpClient.h"
#include "sqlprov/SsrpProtocol.h"

namespace keplo::sqlprov {
namespace {

using platform::Ipv4Endpoint;

// Builds a response packet: type byte 0x05, then the text length as a 16-bit little-endian value,
// then the text bytes; a 300-byte text gives length bytes 0x2C, 0x01.
std::vector<uint8_t> Answer(const std::string& text) {
    std::vector<uint8_t> d;
    d.reserve(text.size() + 3);
    d.push_back(0x05);
    d.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    d.push_back(static_cast<uint8_t>(text.size() >> 8));
    for (const char c : text)
        d.push_back(static_cast<uint8_t>(c));
    return d;
}

// Builds one record in semicolon key/value form ending in ";;". Record("VM", "A", 1) gives
// "ServerName;VM;InstanceName;A;IsClustered;No;Version;11.0.2100.60;tcp;1;;".
std::string Record(const std::string& server, const std::string& instance, int port) {
    return "ServerName;" + server + ";InstanceName;" + instance + ";IsClustered;No;Version;11.0.2100.60;tcp;" +
           std::to_string(port) + ";;";
}

// A resolver on 127.0.0.1 that answers enumeration and instance questions from a fixed record text,
// after an optional delay, or stays silent.
class TestResolver {
  public:
    explicit TestResolver(std::string records, std::chrono::milliseconds delay = {}, bool silent = false)
        : records_(std::move(records)), delay_(delay), silent_(silent) {
        socket_.Bind({platform::kIpv4Loopback, 0});
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve checks stop_ after each receive wait of at most 20 ms, so join returns after about one
    // receive time-out plus any reply delay in progress.
    ~TestResolver() {
        stop_ = true;
        thread_.join();
    }
    Ipv4Endpoint endpoint() const { return socket_.LocalEndpoint(); }
    int questions() const { return questions_; }

  private:
    void Serve() {
        while (!stop_) {
            const auto d = socket_.Receive(20);
            if (!d || d->bytes.empty())
                continue;
            // The count is taken before the silent check, so a silent resolver still records each
            // question it was asked.
            ++questions_;
            if (silent_)
                continue;
            std::this_thread::sleep_for(delay_);
            std::string reply = records_;
            // An instance request is byte 0x04, the name, then a NUL; the name is taken without
            // its first and last byte. Matching ";INSTANCENAME;NAME;" in upper case on both sides
            // makes the match case-insensitive and whole-name only.
            if (d->bytes[0] == 0x04) {  // one instance: answer only when it is ours
                const std::string name(d->bytes.begin() + 1, d->bytes.end() - 1);
                if (text::AsciiUpper(records_).find(";INSTANCENAME;" + text::AsciiUpper(name) + ";") ==
                    std::string::npos)
                    continue;
            }
            const auto bytes = Answer(reply);
            (void)socket_.SendTo(d->from, bytes.data(), bytes.size());
        }
    }

    platform::UdpSocket socket_;
    std::string records_;
    std::chrono::milliseconds delay_;
    bool silent_;
    std::atomic<bool> stop_{false};
    std::atomic<int> questions_{0};
    std::thread thread_;
};

TEST(SsrpProtocol, ParsesAnswers) {
    const auto two = ParseSsrpResponse(Answer(Record("VM", "KEPLO2012", 14331) + Record("VM", "MSSQLSERVER", 1433)));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].DisplayName(), "VM\\KEPLO2012");
    EXPECT_EQ((*two)[0].tcpPort, 14331);
    EXPECT_EQ((*two)[0].version, "11.0.2100.60");
    // The MSSQLSERVER instance's display name is the bare server name, with no backslash part.
    EXPECT_EQ((*two)[1].DisplayName(), "VM");  // the default instance goes by the machine's name

    const auto noTcp = ParseSsrpResponse(Answer("ServerName;VM;InstanceName;A;np;\\\\VM\\pipe\\x;;"));
    ASSERT_TRUE(noTcp);
    ASSERT_EQ(noTcp->size(), 1u);
    // A record with only a named-pipe entry and no tcp key parses, but it has no port.
    EXPECT_FALSE((*noTcp)[0].tcpPort);

    auto trailing = Answer(Record("VM", "A", 1));
    trailing.push_back(0);
    // The declared length now includes the NUL byte, and the parser accepts it and still finds one
    // record.
    trailing[1] += 1;  // a terminating NUL counted in the size
    EXPECT_EQ(ParseSsrpResponse(trailing)->size(), 1u);
    // An empty text is a valid answer with no records, not a failure.
    EXPECT_TRUE(ParseSsrpResponse(Answer(""))->empty());
}

TEST(SsrpProtocol, RejectsMalformedAnswers) {
    auto wrongType = Answer(Record("VM", "A", 1));
    wrongType[0] = 0x04;
    auto tooLong = Answer(Record("VM", "A", 1));
    tooLong[1] += 1;
    // Rejected inputs are: no bytes, a type byte alone, a length cut short, the instance-request
    // type, a declared length one byte past the data, and a length of 0xFFFF with no text.
    const std::vector<std::vector<uint8_t>> bad = {{}, {0x05}, {0x05, 0x01}, wrongType, tooLong, {0x05, 0xFF, 0xFF}};
    for (const auto& b : bad)
        EXPECT_FALSE(ParseSsrpResponse(b)) << b.size();
}

TEST(SsrpProtocol, Requests) {
    EXPECT_EQ(SsrpInstanceRequest("KEPLO2012"),
              (std::vector<uint8_t>{0x04, 'K', 'E', 'P', 'L', 'O', '2', '0', '1', '2', 0x00}));
    EXPECT_EQ(SsrpEnumerationRequest(false), std::vector<uint8_t>{0x03});
    // Enumeration requests are a single byte: 0x02 for true and 0x03 for false.
    EXPECT_EQ(SsrpEnumerationRequest(true), std::vector<uint8_t>{0x02});
}

TEST(SsrpClient, LooksUpAnInstanceCaseInsensitively) {
    TestResolver resolver(Record("VM", "KEPLO2012", 14331) + Record("VM", "OTHER", 14332));
    EXPECT_EQ(LookupInstancePort(resolver.endpoint(), "KEPLO2012", 5000), 14331);
    // The lower-case "other" still finds OTHER's port.
    EXPECT_EQ(LookupInstancePort(resolver.endpoint(), "other", 5000), 14332);
}

TEST(SsrpClient, GivesUpWithinItsBudgetAndAsksAgainMeanwhile) {
    TestResolver silent("", {}, true);
    const auto start = std::chrono::steady_clock::now();
    // Within the 1500 ms budget, the client keeps asking a resolver that never answers and then
    // reports no port.
    EXPECT_FALSE(LookupInstancePort(silent.endpoint(), "KEPLO2012", 1500));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3));  // a bound, not a speed claim: the budget is honoured
    // Asked at 0 s and at 1 s; a loaded machine may shift the second question, never multiply it.
    EXPECT_GE(silent.questions(), 2);
    EXPECT_LE(silent.questions(), 3);
    TestResolver other(Record("VM", "OTHER", 1));
    // This resolver answers only for OTHER, so the lookup for KEPLO2012 gets no reply and fails
    // once its 300 ms budget is spent.
    EXPECT_FALSE(LookupInstancePort(other.endpoint(), "KEPLO2012", 300));
}

TEST(SsrpClient, EnumeratesInTargetOrderWhateverAnswersFirst) {
    TestResolver slow(Record("A", "ONE", 1) + Record("A", "TWO", 2), std::chrono::milliseconds(200));
    TestResolver fast(Record("B", "THREE", 3));
    // The fast resolver answers first, but results follow target order, and the slow endpoint
    // listed twice contributes its records once.
    const auto records = EnumerateInstances({slow.endpoint(), fast.endpoint(), slow.endpoint()}, 5000);
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r.DisplayName());
    // A target listed twice is one machine asked twice: its single answer appears at its first place.
    EXPECT_EQ(names, (std::vector<std::string>{"A\\ONE", "A\\TWO", "B\\THREE"}));
}

TEST(SsrpClient, EnumerationOfSilentTargetsEndsEmptyAfterTheWait) {
    TestResolver silent("", {}, true);
    TestResolver empty("");
    // The silent target never replies and the empty one replies with no records, so the result is
    // empty once the 300 ms wait ends.
    EXPECT_TRUE(EnumerateInstances({silent.endpoint(), empty.endpoint()}, 300).empty());
}

}  // namespace
}  // namespace keplo::sqlprov
