#include "install/SetupLog.h"

#include <array>
#include <cstdio>
#include <utility>

#include "install/Installation.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "sqlprov/EngineSetup.h"
#include "sqlprov/ProductNames.h"

namespace keplo::install {
namespace {

constexpr std::string_view kMask = "********";

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
#ifdef _WIN32
    (void)::localtime_s(&tm, &t);
#else
    (void)::localtime_r(&t, &tm);
#endif
    return tm;
}

std::string Format(const char* format, const std::tm& tm) {
    std::array<char, 64> buffer{};
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), format, &tm);
    return std::string(buffer.data(), n);
}

void ReplaceAll(std::string& s, std::string_view secret) {
    for (std::size_t at = s.find(secret); at != std::string::npos; at = s.find(secret, at + kMask.size()))
        s.replace(at, secret.size(), kMask);
}

// Masks what follows `field` (compared without regard to ASCII case) up to the field's end: a closing
// quote when the value is quoted, else the first of `ends` or the end of the text.
void MaskField(std::string& s, std::string_view field, const char* ends) {
    const std::string lower = text::AsciiLower(s);
    std::string out;
    std::size_t copied = 0;  // s is copied up to here
    for (std::size_t at = lower.find(field); at != std::string::npos; at = lower.find(field, copied)) {
        std::size_t begin = at + field.size();
        const bool quoted = begin < s.size() && s[begin] == '"';
        begin += quoted ? 1 : 0;
        std::size_t end = quoted ? s.find('"', begin) : s.find_first_of(ends, begin);
        if (end == std::string::npos)
            end = s.size();
        out.append(s, copied, begin - copied);
        if (end > begin)
            out.append(kMask);
        copied = end;
    }
    out.append(s, copied);
    s = std::move(out);
}

std::string Duration(std::optional<int64_t> ms) {
    if (!ms)
        return {};
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.1f s", static_cast<double>(*ms) / 1000.0);
    return buffer.data();
}

// One line per entry: line breaks inside a text (boxes carry them) become " / ".
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
            ++i;
        out += " / ";
    }
    return out;
}

}  // namespace

SetupLog& SetupLog::Current() {
    static SetupLog log;
    return log;
}

std::string SetupLog::DefaultPath(std::string_view tempDir, std::time_t t) {
    const std::string base = std::string(tempDir) + Format("KeploSetup-%Y%m%d-%H%M%S", LocalTime(t));
    std::string path = base + ".log";
    for (int n = 2; platform::FileExists(path) && n < 1000; ++n)
        path = base + "-" + std::to_string(n) + ".log";
    return path;
}

std::string LocalTimeText(std::time_t t) {
    return Format("%Y-%m-%d %H:%M:%S", LocalTime(t));
}

std::string MaskSecrets(std::string_view text) {
    std::string s(text);
    for (std::string_view secret : {kPackPassword, sqlprov::kProductPassword, sqlprov::kEngineSaPassword})
        ReplaceAll(s, secret);
    // A connection text's value runs to ";" and may hold blanks; a command line's ends at a blank.
    MaskField(s, "pwd=", ";");
    MaskField(s, "password=", ";");
    MaskField(s, "/sapwd=", " \t");
    return s;
}

bool SetupLog::Open(std::string_view path, bool append) {
    std::lock_guard lock(mutex_);
    try {
        file_ =
            platform::File::Open(path, append ? platform::FileMode::OpenOrCreate : platform::FileMode::CreateTruncate);
        if (append)
            file_.Seek(0, platform::SeekOrigin::End);
        path_ = std::string(path);
        return true;
    } catch (const std::exception&) {
        path_.clear();
        return false;
    }
}

void SetupLog::Close() {
    std::lock_guard lock(mutex_);
    try {
        if (file_.IsOpen())
            file_.Close();
    } catch (const std::exception&) {
    }
    file_ = platform::File();
    path_.clear();
}

bool SetupLog::IsOpen() const {
    std::lock_guard lock(mutex_);
    return file_.IsOpen();
}

std::string SetupLog::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void SetupLog::Step(std::string_view step, std::string_view result, std::optional<int64_t> durationMs,
                    std::string_view detail) {
    std::string line = LocalTimeText(std::time(nullptr));
    line.append(" | ").append(step).append(" | ").append(result).append(" | ").append(Duration(durationMs));
    if (!detail.empty())
        line.append(" | ").append(OneLine(detail));
    WriteLine(MaskSecrets(line) + "\n");
}

void SetupLog::WriteLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (!file_.IsOpen())
        return;
    try {
        // Straight to the system, unbuffered: a run that is killed keeps every line written so far.
        file_.WriteAll(line.data(), line.size());
    } catch (const std::exception&) {
        // A full disk must not stop the installation it describes.
    }
}

}  // namespace keplo::install
