#pragma once

#include "core/util/component/labelled_button.h"

// A raised card with rounded corners holding one row: an icon, a label in black and, when
// it leads to another screen, a forward arrow. The whole card reacts to a tap, to Space and
// to Enter.
class SettingsTile : public LabelledButton {
    Q_OBJECT
public:
    SettingsTile(QChar icon, const QString& text, bool showsArrow, Action onTap,
                 QWidget* parent = nullptr);

    bool showsArrow() const { return m_showsArrow; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QRect labelRect() const override;

private:
    QRect cardRect() const;

    QChar m_icon;
    bool m_showsArrow;
};
