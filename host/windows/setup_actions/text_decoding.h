#pragma once

#include <string>
#include <string_view>

// Text files as Windows editors save them, the way the program reads its configuration:
// UTF-8 or UTF-16 after their byte-order mark, UTF-8 without one, and otherwise the ANSI
// code page. The byte-order mark is not part of the text.
class TextDecoding {
public:
    static std::wstring decode(std::string_view bytes);
    static std::string utf8(std::wstring_view text);
};
