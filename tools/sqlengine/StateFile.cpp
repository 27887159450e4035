#include "StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace keplo::sqlengine {
namespace {

constexpr const char* kHeader =
    "# keplo-sqlengine state. Rewritten as a whole on every change; do not edit while the engine runs.\n"
    "# Passwords are stored in clear text: this is a test stand-in for a database engine, not a real one.\n";

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool SplitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        std::string field;
        if (!Unescape(std::string_view(line).substr(start, tab == std::string::npos ? line.npos : tab - start), field))
            return false;
        fields.push_back(std::move(field));
        if (tab == std::string::npos)
            return true;
        start = tab + 1;
    }
}

std::string Join(const std::vector<std::string>& items, char sep) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += sep;
        out += item;
    }
    return out;
}

std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

std::string LoginLine(const LoginRecord& l) {
    const std::vector<std::string> f = {"login",
                                        l.name,
                                        l.password,
                                        Join(l.roles, ','),
                                        l.defaultDatabase,
                                        l.defaultLanguage,
                                        l.checkPolicy ? "ON" : "OFF",
                                        l.checkExpiration ? "ON" : "OFF"};
    std::string line;
    for (const auto& field : f)
        line += (line.empty() ? "" : "\t") + Escape(field);
    return line + "\n";
}

std::string DatabaseLine(const DatabaseRecord& d) {
    std::string line = "database\t" + Escape(d.name);
    for (const auto& file : d.files)
        line += "\t" + Escape(file);
    return line + "\n";
}

bool ParseLine(const std::vector<std::string>& f, CatalogData& data) {
    if (f[0] == "login" && f.size() == 8) {
        data.logins.push_back({f[1], f[2], SplitList(f[3]), f[4], f[5], f[6] == "ON", f[7] == "ON"});
        return true;
    }
    if (f[0] == "database" && f.size() >= 3) {
        data.databases.push_back({f[1], std::vector<std::string>(f.begin() + 2, f.end())});
        return true;
    }
    return false;
}

// Makes the rename itself durable. The platform layer has no folder handle, and the engine is a Linux
// test tool, so this uses the POSIX calls directly. Best effort: the new state is in place already.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(platform::NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string ReadText(const std::string& path) {
    auto file = platform::File::Open(path, platform::FileMode::OpenRead);
    std::string text;
    char buf[8192];
    while (const std::size_t n = file.Read(buf, sizeof buf))
        text.append(buf, n);
    return text;
}

}  // namespace

StateFile::StateFile(std::string folder) : folder_(std::move(folder)), path_(folder_ + "/state.txt") {}

CatalogData StateFile::Load() const {
    CatalogData data;
    if (!platform::FileExists(path_))
        return data;
    std::istringstream in(ReadText(path_));
    std::vector<std::string> fields;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (!SplitFields(line, fields) || !ParseLine(fields, data)) {
            throw Error("Malformed state file", path_, "line " + std::to_string(number));
        }
    }
    return data;
}

void StateFile::Save(const CatalogData& data) const {
    std::string text = kHeader;
    for (const auto& l : data.logins)
        text += LoginLine(l);
    for (const auto& d : data.databases)
        text += DatabaseLine(d);

    const std::string temp = platform::TempNameBeside(path_);
    try {
        auto file = platform::File::Open(temp, platform::FileMode::CreateTruncate);
        // Owner only before any byte is written: the file holds passwords.
        std::filesystem::permissions(platform::NativePath(temp),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        file.WriteAll(text.data(), text.size());
        file.Flush();
        file.Close();
    } catch (...) {
        (void)platform::DeleteFile(temp);
        throw;
    }
    if (!platform::RenameFile(temp, path_)) {
        (void)platform::DeleteFile(temp);
        throw Error("Cannot replace the state file", path_, "rename failed");
    }
    SyncFolder(folder_);
}

}  // namespace keplo::sqlengine
