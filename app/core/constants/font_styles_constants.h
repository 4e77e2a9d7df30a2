#pragma once

#include "core/constants/text_style.h"

// The two text styles of the screens, both in the bundled Roboto family.
class FontStylesConstants {
public:
    static TextStyle muliCustom(const QColor& color);
    static TextStyle muliHeadingOne();
};
