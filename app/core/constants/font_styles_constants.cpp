/*
 * Builds both styles bold and upright: 16 pixels in the caller's colour, or 25 pixels in the
 * palette's blue.
 */
#include "core/constants/font_styles_constants.h"

#include "core/constants/app_colors.h"

TextStyle FontStylesConstants::muliCustom(const QColor& color) {
    return {QStringLiteral("Roboto"), 16, QFont::Bold, false, 1.0, color};
}

TextStyle FontStylesConstants::muliHeadingOne() {
    return {QStringLiteral("Roboto"), 25, QFont::Bold, false, 1.0, AppColors::blue};
}
