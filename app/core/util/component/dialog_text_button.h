#pragma once

#include "core/util/component/labelled_button.h"

// A flat button of a dialog: its label in blue, centred, up to three lines.
class DialogTextButton : public LabelledButton {
    Q_OBJECT
public:
    DialogTextButton(const QString& text, Action onTap, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    QRect labelRect() const override;
};
