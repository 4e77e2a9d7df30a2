/*
 * Fills a screen with one centred heading, the given name, which also becomes the widget's object
 * name so that it can be found by it.
 */
#include "views/placeholder_screen.h"

#include "core/constants/font_styles_constants.h"
#include "core/util/component/text_component.h"

#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& screenName, QWidget* parent) : QWidget(parent) {
    setObjectName(screenName);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new TextComponent(screenName, Qt::AlignHCenter, FontStylesConstants::muliHeadingOne()), 0,
        Qt::AlignCenter);
}
