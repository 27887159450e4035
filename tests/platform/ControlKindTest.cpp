#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ControlRegistration.h"
#include "platform/PeMachine.h"
#include "tests/platform/PlatformTestSupport.h"

namespace keplo::platform {
namespace {

// A module's first bytes: a DOS header naming the PE header at `peOffset`, and there the signature and
// the COFF header's Machine field, cut to `size` bytes when given.
std::vector<uint8_t> Image(uint32_t peOffset, uint16_t machine, const char* signature = "PE\0\0",
                           std::size_t size = 0) {
    std::vector<uint8_t> b(std::max<std::size_t>(64, std::size_t{peOffset} + 6), 0);
    b[0] = 'M';
    b[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        b[0x3C + i] = static_cast<uint8_t>(peOffset >> (8 * i));
    for (std::size_t i = 0; i < 4 && peOffset + 6 <= b.size(); ++i)
        b[peOffset + i] = static_cast<uint8_t>(signature[i]);
    if (peOffset + 6 <= b.size()) {
        b[peOffset + 4] = static_cast<uint8_t>(machine);
        b[peOffset + 5] = static_cast<uint8_t>(machine >> 8);
    }
    if (size)
        b.resize(size);
    return b;
}

struct ImageCase {
    const char* what;
    std::vector<uint8_t> bytes;
    PeMachine expected;
};

std::vector<ImageCase> ImageCases() {
    auto notMz = Image(0x80, 0x014c);
    notMz[0] = 'Z';
    auto offsetPastEnd = Image(0x40, 0x014c);
    offsetPastEnd[0x3F] = 0xFF;  // 0xFF000040: far beyond the bytes, and near the top of the offset range
    return {
        {"32-bit module", Image(0x80, 0x014c), PeMachine::I386},
        {"64-bit module, PE header right after the DOS header", Image(0x40, 0x8664), PeMachine::Amd64},
        {"ARM64 module", Image(0x80, 0xAA64), PeMachine::Unknown},
        {"no MZ", notMz, PeMachine::Unknown},
        {"PE signature not followed by two zero bytes", Image(0x80, 0x014c, "PE\0\1"), PeMachine::Unknown},
        {"NE module", Image(0x80, 0x014c, "NE\0\0"), PeMachine::Unknown},
        {"PE header offset beyond the bytes", offsetPastEnd, PeMachine::Unknown},
        {"cut inside the Machine field", Image(0x80, 0x014c, "PE\0\0", 0x85), PeMachine::Unknown},
        {"cut inside the DOS header", Image(0x80, 0x014c, "PE\0\0", 63), PeMachine::Unknown},
        {"empty", {}, PeMachine::Unknown},
    };
}

TEST(PeMachineTest, TheCoffMachineFieldDecidesAndAnythingUnreadableIsUnknown) {
    for (const auto& c : ImageCases())
        EXPECT_EQ(ParsePeMachine(c.bytes), c.expected) << c.what;
}

TEST(PeMachineTest, AFileIsReadLikeTheSameBytesInMemory) {
    test::TempDir dir;
    for (const auto& c : ImageCases()) {
        const std::string path = test::PathIn(dir, "module.ocx");
        test::WriteText(path, std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(ReadPeMachine(path), c.expected) << c.what;
    }
    EXPECT_EQ(ReadPeMachine(test::PathIn(dir, "missing.ocx")), PeMachine::Unknown);
}

TEST(PeMachineTest, TheBuiltTestControlsHaveTheKindOfTheirCompiler) {
#ifdef _WIN32
    EXPECT_EQ(ReadPeMachine(test::BesideTest(KEPLO_CONTROL_NAME)),
              sizeof(void*) == 8 ? PeMachine::Amd64 : PeMachine::I386);
#ifdef KEPLO_CONTROL64_NAME
    EXPECT_EQ(ReadPeMachine(test::BesideTest(KEPLO_CONTROL64_NAME)), PeMachine::Amd64);
#endif
#else
    EXPECT_EQ(ReadPeMachine(test::BesideTest(KEPLO_CONTROL_NAME)), PeMachine::Unknown);  // an ELF module
#endif
}

TEST(ControlRegistrationTest, EachControlGoesToTheRegistrationOfItsOwnKind) {
    using enum PeMachine;
    using enum ControlRegistration;
    const struct {
        PeMachine control, process;
        bool wow64;
        ControlRegistration expected;
    } cases[] = {
        {I386, I386, true, LoadAndRegister},   // 32-bit control, 32-bit setup on 64-bit Windows
        {I386, I386, false, LoadAndRegister},  // ... on 32-bit Windows
        {Amd64, I386, true, NativeRegsvr32},   // 64-bit control on 64-bit Windows: the 64-bit regsvr32
        {Amd64, I386, false, None},            // 64-bit control on 32-bit Windows: nothing can register it
        {Unknown, I386, true, None},
        {Unknown, I386, false, None},
        {Amd64, Amd64, false, LoadAndRegister},  // a 64-bit build loads its own kind
        {I386, Amd64, false, None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistrationFor(c.control, c.process, c.wow64), c.expected)
            << static_cast<int>(c.control) << " from " << static_cast<int>(c.process) << " wow64 " << c.wow64;
}

}  // namespace
}  // namespace keplo::platform
