/*
 * Reads a configuration file into a map of upper-cased keys from its OPTIONS section; Load only
 * gathers the bytes and FromText does the parsing.
 */
#include "EngineConfiguration.h"

#include <sstream>

#include "platform/File.h"
#include "platform/Text.h"

namespace keplo::demosetup {

EngineConfiguration EngineConfiguration::Load(const std::string& path) {
    auto file = platform::File::Open(path, platform::FileMode::OpenRead);
    std::string text;
    char buf[4096];
    while (const std::size_t n = file.Read(buf, sizeof buf))
        text.append(buf, n);
    return FromText(text);
}

EngineConfiguration EngineConfiguration::FromText(const std::string& text) {
    EngineConfiguration cfg;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        line = text::Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        // Section names are upper-cased, so [Options] selects the same section.
        if (line.front() == '[' && line.back() == ']') {
            section = text::AsciiUpper(line.substr(1, line.size() - 2));
            continue;
        }
        // Split at the first '=', so values may hold '=': name = "a=b" gives key NAME and value
        // a=b. Lines outside OPTIONS or without '=' are dropped.
        const auto eq = line.find('=');
        if (section != "OPTIONS" || eq == std::string::npos)
            continue;
        std::string value = text::Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A repeated key keeps its last value.
        cfg.values_[text::AsciiUpper(text::Trim(line.substr(0, eq)))] = value;
    }
    return cfg;
}

std::string EngineConfiguration::Get(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(text::AsciiUpper(key));
    return it == values_.end() ? fallback : it->second;
}

}  // namespace keplo::demosetup
