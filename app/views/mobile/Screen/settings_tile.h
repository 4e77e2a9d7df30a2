#pragma once

#include <QAbstractButton>

#include <functional>

class TextComponent;

// A raised card with rounded corners holding one row: an icon, a label in black and, when
// it leads to another screen, a forward arrow. The whole card reacts to a tap, to Space and
// to Enter, and is named by its label as shown.
class SettingsTile : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    SettingsTile(QChar icon, const QString& text, bool showsArrow, Action onTap,
                 QWidget* parent = nullptr);

    TextComponent* label() const { return m_label; }
    bool showsArrow() const { return m_showsArrow; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect cardRect() const;
    QRect labelRect() const;

    TextComponent* m_label;
    QChar m_icon;
    bool m_showsArrow;
};
