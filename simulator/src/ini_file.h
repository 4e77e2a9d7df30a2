#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// An INI file as the workstation reads it: sections in the order first used, values verbatim
// (backslashes and commas included), quoted only where blanks or quotes surround them.
class IniFile {
public:
    void addComment(const std::string& line);
    void set(const std::string& section, const std::string& key, const std::string& value);
    std::string text() const;
    // Throws std::runtime_error when the file cannot be written.
    void save(const std::filesystem::path& file) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<std::string> comments_;
    std::vector<Section> sections_;
};
