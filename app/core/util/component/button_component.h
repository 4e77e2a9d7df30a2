#pragma once

#include "core/util/component/labelled_button.h"

#include <QVariantAnimation>

// A filled box with rounded corners around a one-line label; grey while it has no action.
class ButtonComponent : public LabelledButton {
    Q_OBJECT
public:
    ButtonComponent(const QString& text, Action onTap, const QColor& color,
                    QWidget* parent = nullptr);

    void setOnTap(Action onTap);
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    QPainterPath outline() const override;
    void mousePressEvent(QMouseEvent* event) override;
    QRect labelRect() const override;

private:
    void updateLabelStyle();

    QColor m_color;
    QPoint m_ripplePoint;
    QVariantAnimation m_ripple;
};
