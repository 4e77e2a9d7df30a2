/*
 * Merges settings into the text of an INI-style file and returns the new text, without touching
 * the disk. The existing text is split into lines, each tagged with its section, and every setting
 * then replaces its key's lines or is inserted into its section. Settings are applied in order to
 * the same list, so a later one sees what earlier ones added. Comments and unknown keys keep their
 * text.
 */
#include "machine_configuration_text.h"

#include <stdexcept>

namespace {

// Returns a view into the caller's text, which must outlive it.
std::wstring_view trimmed(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct Line {
    std::wstring text;
    // The section it belongs to; a section's own line belongs to it.
    std::wstring section;
};

std::vector<Line> linesOf(const std::wstring& text) {
    std::vector<Line> lines;
    std::wstring section;
    size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        const std::wstring_view content = trimmed(line);
        if (content.size() >= 2 && content.front() == L'[' && content.back() == L']')
            section = trimmed(content.substr(1, content.size() - 2));
        // The trimmed view looks into this line, so it must not be used after the move.
        lines.push_back({std::move(line), section});
        start = end + 1;
    }
    return lines;
}

// The key of a "key=value" line, or nothing for a section, a comment or a blank line.
std::wstring_view keyOf(const std::wstring& line) {
    const std::wstring_view content = trimmed(line);
    if (content.empty() || content.front() == L';' || content.front() == L'#' ||
        content.front() == L'[')
        return {};
    const size_t equals = content.find(L'=');
    return equals == std::wstring_view::npos ? std::wstring_view()
                                             : trimmed(content.substr(0, equals));
}

} // namespace

std::wstring MachineConfigurationText::written(const std::wstring& value) {
    const std::wstring_view kept = trimmed(value);
    const bool quoted = value.size() >= 2 && value.front() == L'"' && value.back() == L'"';
    // Blanks at the ends or a surrounding pair of quotes would be lost to a reader that strips
    // them, so another pair goes around: "a" in quotes becomes ""a"".
    return kept.size() != value.size() || quoted ? L'"' + value + L'"' : value;
}

std::wstring MachineConfigurationText::withSettings(const std::optional<std::wstring>& existing,
                                                    const std::vector<Setting>& settings) {
    // Checked before anything is built, since a line break would turn the rest of a value into a
    // line of its own.
    for (const Setting& setting : settings) {
        if (setting.value.find_first_of(L"\r\n") != std::wstring::npos)
            throw std::invalid_argument(
                "the value of [" + std::string(setting.section.begin(), setting.section.end()) +
                "] " + std::string(setting.key.begin(), setting.key.end()) + " holds a line break");
    }
    // A file's own line ends; Windows' for a new one.
    const bool unixLines = existing && existing->find(L'\n') != std::wstring::npos &&
                           existing->find(L"\r\n") == std::wstring::npos;
    // One CRLF anywhere, or no line break at all, selects CRLF for the whole result.
    const std::wstring_view newline = unixLines ? L"\n" : L"\r\n";
    std::vector<Line> lines = existing ? linesOf(*existing) : std::vector<Line>();

    for (const Setting& setting : settings) {
        // An empty value leaves an existing file's setting alone; in a new file it is written as
        // "key=".
        if (existing && setting.value.empty())
            continue;
        const std::wstring line = setting.key + L'=' + written(setting.value);
        bool replaced = false;
        size_t sectionEnd = lines.size();
        bool sectionFound = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].section != setting.section)
                continue;
            // After the section's last line that is not blank.
            if (!trimmed(lines[i].text).empty()) {
                // With "[a]", "x=1", a blank line and "[b]", this ends at 2, so a new key of a
                // lands before the blank line.
                sectionEnd = i + 1;
                sectionFound = true;
            }
            // The search goes on after a match, so duplicates of the key, even in a repeated
            // section, all get the new value. Case counts in the comparison.
            if (keyOf(lines[i].text) == setting.key) {
                lines[i].text = line;
                replaced = true;
            }
        }
        if (replaced)
            continue;
        if (!sectionFound) {
            if (!lines.empty() && !trimmed(lines.back().text).empty())
                lines.push_back({L"", lines.back().section});
            lines.push_back({L'[' + setting.section + L']', setting.section});
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd),
                     {line, setting.section});
    }

    std::wstring text;
    for (const Line& line : lines) {
        text += line.text;
        text += newline;
    }
    return text;
}
