#pragma once

#include "core/constants/text_style.h"
#include "translations/text_origin.h"

#include <QWidget>

#include <optional>
#include <string_view>

// The one way a text is shown: looks |text| up in the current locale and draws at most
// |maxLines| lines, broken between words, ending the last with an ellipsis when the text
// runs longer and cutting a single word that is wider than a line. Texts from services may be
// megabytes long: only the first kMaxShownCharacters are shown, with an ellipsis.
class TextComponent : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxShownCharacters = 500;

    // As much of a service's UTF-8 text as can be shown: a text longer than that keeps enough
    // to be shown cut, and the megabytes after it are never converted.
    static QString shownPartOf(std::string_view utf8);

    explicit TextComponent(const QString& text = {}, Qt::Alignment textAlign = Qt::AlignHCenter,
                           std::optional<TextStyle> style = std::nullopt, int maxLines = 3,
                           QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // A text made of a service's values or the operator's entry is of origin outside.
    void setText(const QString& text, TextOrigin origin = TextOrigin::program);
    // The text as shown, after the lookup and the cut.
    QString displayedText() const { return m_displayed; }
    void setStyle(const std::optional<TextStyle>& style);
    void setTextAlign(Qt::Alignment textAlign);
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int maxLines);
    // The lines drawn at |width|, the last one elided when the text is cut.
    QStringList linesForWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void displayedTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QFont effectiveFont() const;
    int lineHeight() const;

    QString m_text;
    QString m_displayed;
    TextOrigin m_origin = TextOrigin::program;
    Qt::Alignment m_textAlign;
    std::optional<TextStyle> m_style;
    int m_maxLines;
};
