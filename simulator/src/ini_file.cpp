/*
 * Collects comments and entries in memory and renders them on demand. text puts the comments first
 * and then the sections, passing each value through written, and save stores that text. set does
 * not examine the value, so one with a line break is refused only when the text is rendered.
 */
#include "ini_file.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Values are read verbatim; only a pair of quotes around the whole value is removed, which
// also keeps surrounding blanks or quotes that are part of the value.
std::string written(const std::string& value) {
    if (value.find('\n') != std::string::npos) {
        throw std::invalid_argument("an INI value cannot hold a line break");
    }
    // A blank at either end would be lost without quotes. A value that already has a pair around
    // it gets a second one, because the reader removes one; a lone quote character is no pair and
    // stays bare.
    const bool needsQuotes =
        !value.empty() && (isSpace(value.front()) || isSpace(value.back()) ||
                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return needsQuotes ? '"' + value + '"' : value;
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
        // push_back can move the sections, so the iterator is taken again.
        found = std::prev(sections_.end());
    }
    // A key set twice in one section yields two lines, in call order.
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
            out += key + "=" + written(value) + "\n";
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
