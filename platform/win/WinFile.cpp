/*
 * Implements the platform File on a Windows handle, with reads and writes that name their offset
 * in each call. Every transfer builds an OVERLAPPED that carries the offset, so the object keeps
 * its own position_, and Seek only changes that number. Large requests are cut into chunks of at
 * most 1 GiB and looped until they are done, until end of file, or until the disk is full. System
 * failures become Error exceptions that carry the system's message. Short reads and disk-full
 * writes come back as counts, and ReadExact and WriteAll turn those counts into errors.
 */
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform {
namespace {

// Being [[noreturn]] lets the callers below go on after a failed call without a return of their
// own.
[[noreturn]] void Fail(const char* what, const std::string& path, DWORD err) {
    throw Error(what, path, win::SystemMessage(err));
}

// Splits the 64-bit offset into the two DWORD halves the call expects: offset 0x100000010 gives
// Offset 0x10 and OffsetHigh 1.
OVERLAPPED At(uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

// ReadFile and WriteFile take a DWORD count, so each call moves at most 1 GiB (1 << 30) and the
// callers loop for the rest: a 3 GiB read takes three passes.
DWORD Chunk(std::size_t n) {
    return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
}

// Write treats these codes as a short write and returns what it managed, instead of throwing.
bool IsDiskFull(DWORD err) {
    return err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL;
}

}  // namespace

// The source is left with a null handle and position 0, so its destructor closes nothing.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      position_(std::exchange(other.position_, 0)),
      path_(std::move(other.path_)) {}

// The own handle is closed before another is taken over. The self-check keeps a self-move from
// closing the very handle it would keep.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_)
            ::CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        position_ = std::exchange(other.position_, 0);
        path_ = std::move(other.path_);
    }
    return *this;
}

File::~File() {
    if (handle_)
        ::CloseHandle(handle_);
}

// The defaults (read/write, OPEN_EXISTING) already serve OpenReadWrite, so each case changes only
// what differs. OpenRead narrows the access, and the create modes change the disposition while
// keeping read/write.
File File::Open(std::string_view path, FileMode mode, FileShare share) {
    DWORD access = GENERIC_READ | GENERIC_WRITE, disposition = OPEN_EXISTING;
    switch (mode) {
        case FileMode::OpenRead:
            access = GENERIC_READ;
            break;
        case FileMode::OpenReadWrite:
            break;
        case FileMode::OpenOrCreate:
            disposition = OPEN_ALWAYS;
            break;
        case FileMode::CreateTruncate:
            disposition = CREATE_ALWAYS;
            break;
    }
    // Exclusive lets no other opener in, DenyWrite lets others only read, and any other value lets
    // others read, write, delete or rename.
    const DWORD shareMode = share == FileShare::Exclusive   ? 0
                            : share == FileShare::DenyWrite ? FILE_SHARE_READ
                                                            : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE h = ::CreateFileW(win::FilePath(path).c_str(), access, shareMode, nullptr, disposition,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("Cannot open file", std::string(path), ::GetLastError());
    File f;
    f.handle_ = h;
    f.path_ = std::string(path);
    return f;
}

bool File::IsOpen() const {
    return handle_ != nullptr;
}

intptr_t File::NativeHandle() const {
    return reinterpret_cast<intptr_t>(handle_);
}

// Reads at the object's own position and moves it on by the bytes actually read, which is fewer
// than n at end of file.
std::size_t File::Read(void* buf, std::size_t n) {
    const std::size_t got = ReadAt(static_cast<uint64_t>(position_), buf, n);
    position_ += static_cast<int64_t>(got);
    return got;
}

// A short count can only mean end of file, because read failures have already thrown inside
// ReadAt. So no system message is attached.
void File::ReadExact(void* buf, std::size_t n) {
    if (Read(buf, n) != n)
        throw Error("Read past the end of file", path_, "");
}

// Loops until n bytes have arrived and stops early at end of file, which shows up either as
// ERROR_HANDLE_EOF or as a call that returns zero bytes. It never touches position_, which is why
// it can be const.
std::size_t File::ReadAt(uint64_t offset, void* buf, std::size_t n) const {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        OVERLAPPED o = At(offset + done);
        DWORD got = 0;
        if (!::ReadFile(handle_, p + done, Chunk(n - done), &got, &o)) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_HANDLE_EOF)
                break;
            Fail("Cannot read file", path_, err);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Stops early on a full disk or on a call that writes nothing, and returns the count. The position
// advances only by what was written, so a retry resumes at the right place.
std::size_t File::Write(const void* buf, std::size_t n) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        OVERLAPPED o = At(static_cast<uint64_t>(position_) + done);
        DWORD put = 0;
        if (!::WriteFile(handle_, p + done, Chunk(n - done), &put, &o)) {
            const DWORD err = ::GetLastError();
            if (IsDiskFull(err))
                break;
            Fail("Cannot write file", path_, err);
        }
        if (put == 0)
            break;
        done += put;
    }
    position_ += static_cast<int64_t>(done);
    return done;
}

// A short write is reported as a full disk, since the other failures of Write have already thrown.
void File::WriteAll(const void* buf, std::size_t n) {
    if (Write(buf, n) != n)
        Fail("Cannot write file", path_, ERROR_DISK_FULL);
}

// The base is 0, the current position or the file size. For example, End with offset -10 on a
// 100-byte file gives 90. Only a negative result is refused: a position past the end is kept,
// reads there return 0, and a write there extends the file.
int64_t File::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Size();
    if (base + offset < 0)
        Fail("Cannot seek in file", path_, ERROR_NEGATIVE_SEEK);
    position_ = base + offset;
    return position_;
}

int64_t File::Position() const {
    return position_;
}

// Asks the handle each time, so the answer includes writes made through other handles.
int64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size))
        Fail("Cannot query file", path_, ::GetLastError());
    return size.QuadPart;
}

// Cuts or extends the file to the given length. position_ is left as it was, even when it now lies
// past the new end.
void File::SetSize(int64_t size) {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = size;
    if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &info, sizeof info))
        Fail("Cannot resize file", path_, ::GetLastError());
}

void File::Flush() {
    if (!::FlushFileBuffers(handle_))
        Fail("Cannot flush file", path_, ::GetLastError());
}

// The member is cleared before the close result is checked, so a failed close that throws still
// leaves the destructor nothing to close again.
void File::Close() {
    if (handle_ && !::CloseHandle(std::exchange(handle_, nullptr)))
        Fail("Cannot close file", path_, ::GetLastError());
}

}  // namespace keplo::platform
