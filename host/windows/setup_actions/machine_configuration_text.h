#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The machine-wide configuration file as the installer leaves it. An administrator's file is
// kept line for line (comments, order, keys nobody gave); a value given to the installer
// replaces its key's value, or is added to its section, or with a new section at the end.
// Without a file every key is written, empty where no value was given, so that the file shows
// what can be set.
class MachineConfigurationText {
public:
    struct Setting {
        std::wstring section;
        std::wstring key;
        // Empty: not given.
        std::wstring value;
    };

    // Throws std::invalid_argument naming the key of a value that holds a line break.
    static std::wstring withSettings(const std::optional<std::wstring>& existing,
                                     const std::vector<Setting>& settings);

    // The value as a line "key=value" keeps it: quoted where blanks at its ends, or quotes
    // around it, would otherwise be taken away by the reader.
    static std::wstring written(const std::wstring& value);
};
