#pragma once

#include "core/util/component/labelled_button.h"

// A raised button with rounded corners around a label that brings its own style.
class ElevatedButtonComponent : public LabelledButton {
    Q_OBJECT
public:
    ElevatedButtonComponent(Action onPressed, TextComponent* child, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    QPainterPath outline() const override;
    void changeEvent(QEvent* event) override;
    QRect labelRect() const override;

private:
    void showEnabledState();
};
