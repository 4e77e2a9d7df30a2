#include "core/constants/font_styles_constants.h"

#include "core/constants/app_colors.h"

#include <QDir>
#include <QFontDatabase>

TextStyle FontStylesConstants::muliCustom(const QColor& color) {
    return {QStringLiteral("Roboto"), 16, QFont::Bold, false, 1.0, color};
}

TextStyle FontStylesConstants::muliHeadingOne() {
    return {QStringLiteral("Roboto"), 25, QFont::Bold, false, 1.0, AppColors::blue};
}

int FontStylesConstants::loadBundledFonts(const QString& assetsPath) {
    const QDir fonts(QDir(assetsPath).filePath(QStringLiteral("fonts")));
    int loaded = 0;
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0)
            ++loaded;
    }
    return loaded;
}
