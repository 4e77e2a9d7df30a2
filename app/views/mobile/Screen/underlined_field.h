#pragma once

#include <QLineEdit>
#include <QWidget>

class IconButtonComponent;

// An underlined input with an icon in front and a hint that follows the locale.
class UnderlinedField : public QWidget {
    Q_OBJECT
public:
    UnderlinedField(QChar icon, const QString& hintKey, QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QString text() const { return m_input->text(); }
    // A trailing icon button; the caller decides what it does. The underline runs beneath
    // it too, so fields with and without one are underlined alike.
    IconButtonComponent* addTrailingIcon(QChar glyph, const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void retranslate();

    QString m_hintKey;
    QLineEdit* m_input;
    QWidget* m_leading;
};
