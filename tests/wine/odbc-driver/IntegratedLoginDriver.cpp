// A test-only ODBC driver for 32-bit Wine: registered under the Windows driver's name ("SQL Server") in a
// test odbcinst.ini, it lets the Windows build reach the engine stand-in through FreeTDS. Connecting is
// rewritten: the Windows text (integrated security, "host\instance") becomes FreeTDS's (a ".\<host user>"
// login with an empty password, which the stand-in accepts for an administrator's socket; an explicit
// port, looked up on 127.0.0.1 at $KEPLO_SSRP_PORT or 1434). A data source that is not on this machine,
// or not found there, fails the connection here, so that FreeTDS never asks another host. Every other call
// goes to FreeTDS's driver ($KEPLO_FREETDS_DRIVER, else Debian's path for this processor) unchanged.
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "LoopbackInstances.h"
#include "WindowsConnectionText.h"
#include "platform/Text.h"

namespace {

using namespace keplo;

void* FreeTdsDriver() {
#if defined(__i386__)
    constexpr const char* kDefault = "/usr/lib/i386-linux-gnu/odbc/libtdsodbc.so";
#else
    constexpr const char* kDefault = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";
#endif
    static void* const driver = [] {
        const char* path = std::getenv("KEPLO_FREETDS_DRIVER");
        return ::dlopen(path && *path ? path : kDefault, RTLD_NOW | RTLD_LOCAL);
    }();
    return driver;
}

template <class Fn>
Fn Real(const char* name) {
    void* driver = FreeTdsDriver();
    return driver ? reinterpret_cast<Fn>(::dlsym(driver, name)) : nullptr;
}

std::string HostUser() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : "root";
}

uint16_t SsrpPort() {
    const char* s = std::getenv("KEPLO_SSRP_PORT");
    const long port = s ? std::strtol(s, nullptr, 10) : 0;
    return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : 1434;
}

std::string MachineName() {
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// FreeTDS's text for the Windows one; nothing when it cannot be read or names no server on this machine.
std::optional<std::string> Rewrite(const std::string& windowsText) {
    const auto fragments = winetest::FragmentsFromWindowsText(windowsText);
    const auto address = fragments ? sqlprov::ParseDataSource(fragments->dataSource) : std::nullopt;
    const auto server = address ? winetest::ResolveOnLoopback(*address, MachineName(), SsrpPort()) : std::nullopt;
    if (!server)
        return std::nullopt;
    return sqlprov::OdbcConnectionString(sqlprov::OdbcDriverKind::FreeTds, *fragments, *server, HostUser());
}

constexpr short kSqlError = -1;

}  // namespace

// The ODBC types as this driver's callers pass them on Linux: handles are pointers, SQLWCHAR is a 16-bit
// unit, SQLSMALLINT a 16-bit integer.
using Handle = void*;
using Small = short;
using USmall = unsigned short;
using Wide = unsigned short;

extern "C" __attribute__((visibility("default"))) Small SQLDriverConnect(Handle dbc, Handle window,
                                                                         const unsigned char* in, Small inLength,
                                                                         unsigned char* out, Small outMax,
                                                                         Small* outLength, USmall completion) {
    using Fn = Small (*)(Handle, Handle, const unsigned char*, Small, unsigned char*, Small, Small*, USmall);
    const auto real = Real<Fn>("SQLDriverConnect");
    if (!real || !in)
        return kSqlError;
    const char* text = reinterpret_cast<const char*>(in);
    const auto rewritten = Rewrite(inLength < 0 ? std::string(text) : std::string(text, std::size_t(inLength)));
    if (!rewritten)
        return kSqlError;
    return real(dbc, window, reinterpret_cast<const unsigned char*>(rewritten->c_str()), -3 /* SQL_NTS */, out, outMax,
                outLength, completion);
}

extern "C" __attribute__((visibility("default"))) Small SQLDriverConnectW(Handle dbc, Handle window, const Wide* in,
                                                                          Small inLength, Wide* out, Small outMax,
                                                                          Small* outLength, USmall completion) {
    using Fn = Small (*)(Handle, Handle, const Wide*, Small, Wide*, Small, Small*, USmall);
    const auto real = Real<Fn>("SQLDriverConnectW");
    if (!real || !in)
        return kSqlError;
    std::u16string wide;
    for (std::size_t i = 0; inLength < 0 ? in[i] != 0 : i < std::size_t(inLength); ++i)
        wide += static_cast<char16_t>(in[i]);
    const auto rewritten = Rewrite(text::Utf16ToUtf8(wide));
    if (!rewritten)
        return kSqlError;
    const std::u16string text = text::Utf8ToUtf16(*rewritten);
    return real(dbc, window, reinterpret_cast<const Wide*>(text.c_str()), -3 /* SQL_NTS */, out, outMax, outLength,
                completion);
}

// Every other entry point is handed on as it came. ODBC passes only integers and pointers, one machine
// word each, and the caller removes its arguments: a forwarder taking more words than the call has passes
// the call on intact, whatever its parameters.
namespace {
using Word = std::uintptr_t;
using Forward = Small (*)(Word, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word, Word,
                          Word);
}  // namespace

#define KEPLO_FORWARD(name)                                                                                      \
    extern "C" __attribute__((visibility("default"))) Small name(Word a, Word b, Word c, Word d, Word e, Word f, \
                                                                 Word g, Word h, Word i, Word j, Word k, Word l, \
                                                                 Word m, Word n, Word o, Word p) {               \
        static const Forward real = Real<Forward>(#name);                                                        \
        return real ? real(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p) : Small{-1};                          \
    }
#include "ForwardedCalls.inc"
#undef KEPLO_FORWARD
