#include "ini_file.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

bool isPlain(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-' || c == ':' || c == '/';
    });
}

std::string quoted(const std::string& value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

} // namespace

void IniFile::addComment(const std::string& line) {
    comments_.push_back(line);
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    auto found = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& candidate) { return candidate.name == section; });
    if (found == sections_.end()) {
        sections_.push_back({section, {}});
        found = std::prev(sections_.end());
    }
    found->entries.emplace_back(key, value);
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& comment : comments_) {
        out += "; " + comment + "\n";
    }
    for (const auto& section : sections_) {
        out += "\n[" + section.name + "]\n";
        for (const auto& [key, value] : section.entries) {
            out += key + "=" + (isPlain(value) ? value : quoted(value)) + "\n";
        }
    }
    return out;
}

void IniFile::save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    out << text();
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}
