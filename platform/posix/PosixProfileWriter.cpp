/*
 * Sets one key in an INI-style profile file. An existing file is updated in place under an
 * exclusive flock, and a missing one is created exclusively. WriteProfileFile tries the two steps
 * in turn, and the Retry outcome passes a lost race from one step to the other.
 */
#include "platform/posix/PosixProfileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/PosixFileUtil.h"
#include "platform/posix/ProfileText.h"

namespace keplo::platform::posix {
namespace {

enum class Outcome { Written, Failed, Retry };

Outcome UpdateExisting(const std::string& native, std::string_view section, std::string_view key,
                       std::string_view value) {
    Fd fd(::open(native.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd)
        return errno == ENOENT ? Outcome::Retry : Outcome::Failed;
    struct stat st {};
    // Files that are not regular, or have no write bit at all, are refused as a read-only profile
    // would be.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)
        return Outcome::Failed;
    // Writers that also take this flock wait here, so each one reads the content the previous
    // writer left.
    if (::flock(fd.get(), LOCK_EX) != 0)
        return Outcome::Failed;
    const auto old = ReadWholeFile(fd.get());
    if (!old)
        return Outcome::Failed;
    const std::string updated = ProfileText::SetValue(*old, section, key, value);
    // An unchanged text skips the write, so the file's modification time stays as it was.
    if (updated == *old)
        return Outcome::Written;
    // Truncating after the write drops the old tail when the new text is shorter.
    const bool ok = ::lseek(fd.get(), 0, SEEK_SET) == 0 && WriteWhole(fd.get(), updated) &&
                    ::ftruncate(fd.get(), static_cast<off_t>(updated.size())) == 0;
    return ok ? Outcome::Written : Outcome::Failed;
}

Outcome CreateNew(const std::string& native, std::string_view section, std::string_view key, std::string_view value) {
    // O_EXCL makes a file that another process created in the meantime fail with EEXIST. That
    // becomes Retry, so the next round updates it instead.
    Fd fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd)
        return errno == EEXIST ? Outcome::Retry : Outcome::Failed;
    return WriteWhole(fd.get(), ProfileText::NewFile(section, key, value)) ? Outcome::Written : Outcome::Failed;
}

}  // namespace

bool WriteProfileFile(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
    const std::string native = NativePath(path).string();
    // Another process may create or delete the file between the two attempts; try each way twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Two rounds are needed when, for example, the file vanishes (Retry) and another process
        // then creates it first (Retry again); the second round updates it.
        Outcome o = UpdateExisting(native, section, key, value);
        if (o == Outcome::Retry)
            o = CreateNew(native, section, key, value);
        if (o != Outcome::Retry)
            return o == Outcome::Written;
    }
    // Lost races in both rounds give false.
    return false;
}

}  // namespace keplo::platform::posix
