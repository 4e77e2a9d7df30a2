/*
 * Describes how a text looks; font() passes on family, pixel size, weight and slant, while
 * lineHeight and color are left to the drawing code.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Font size, weight and colour of a text.
struct TextStyle {
    QString family = QStringLiteral("Roboto");
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    double lineHeight = 1.0;
    QColor color = Qt::black;

    QFont font() const {
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        font.setItalic(italic);
        return font;
    }
};
