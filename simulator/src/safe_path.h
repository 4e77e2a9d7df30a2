#pragma once

#include <string_view>

// Names from outside (Lager numbers, uploaded file names) become folder and file names only when
// they are one plain path component.
class SafePath {
public:
    // False for "", "." and "..", for a name with "/", "\" or a control character (NUL
    // included), and for one longer than a file name may be.
    static bool isSingleComponent(std::string_view name);
};
