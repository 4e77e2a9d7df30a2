#pragma once

#include "core/util/component/focusable_button.h"

// A borderless icon from the bundled icon font that acts as a button. |name| is what
// assistive technology reads, since the glyph says nothing.
class IconButtonComponent : public FocusableButton {
    Q_OBJECT
public:
    IconButtonComponent(QChar glyph, int pixelSize, const QColor& color, const QString& name,
                        QWidget* parent = nullptr);

    QChar glyph() const { return m_glyph; }
    void setGlyph(QChar glyph, const QString& name);
    QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    QPainterPath outline() const override;

private:
    QChar m_glyph;
    QColor m_color;
};
