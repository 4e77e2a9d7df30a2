#pragma once

#include <QObject>
#include <QString>

// Holds the text of an input field; the screen owns it, so the text outlives the field.
class TextEditingController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString& text) {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
    void clear() { setText({}); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};
