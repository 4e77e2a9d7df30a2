#include "core/util/component/text_component.h"

#include "translations/localization_scope.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// Laying out the whole of a long text would hold the window for seconds.
QString shortened(const QString& text) {
    if (text.size() <= TextComponent::kMaxShownCharacters)
        return text;
    qsizetype end = TextComponent::kMaxShownCharacters;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace

QString TextComponent::shownPartOf(std::string_view utf8) {
    // Three bytes at most for each UTF-16 unit: one more unit than is shown, so the cut shows.
    constexpr std::size_t kEnoughBytes = 3 * (kMaxShownCharacters + 1);
    const std::string_view part = utf8.substr(0, kEnoughBytes);
    return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
}

TextComponent::TextComponent(const QString& text, Qt::Alignment textAlign,
                             std::optional<TextStyle> style, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_textAlign(textAlign), m_style(std::move(style)),
      m_maxLines(qMax(1, maxLines)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The connection is made once, to the scope that is current at construction. Without a scope
    // the key itself is displayed.
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, this, &TextComponent::retranslate);
    retranslate();
}

void TextComponent::setText(const QString& text, TextOrigin origin) {
    if (text == m_text && origin == m_origin)
        return;
    m_text = text;
    m_origin = origin;
    retranslate();
}

void TextComponent::setStyle(const std::optional<TextStyle>& style) {
    m_style = style;
    updateGeometry();
    update();
}

void TextComponent::setTextAlign(Qt::Alignment textAlign) {
    m_textAlign = textAlign;
    update();
}

void TextComponent::setMaxLines(int maxLines) {
    m_maxLines = qMax(1, maxLines);
    updateGeometry();
    update();
}

void TextComponent::retranslate() {
    const auto* scope = LocalizationScope::current();
    // No key is that long: a long text is a service's, and looking it up would only log it
    // whole as a missing key.
    const bool mayBeAKey = !m_text.isEmpty() && m_text.size() <= kMaxShownCharacters;
    m_displayed = shortened(scope && mayBeAKey ? scope->translate(m_text, m_origin) : m_text);
    setAccessibleName(m_displayed);
    updateGeometry();
    update();
    Q_EMIT displayedTextChanged(m_displayed);
}

QFont TextComponent::effectiveFont() const {
    return m_style ? m_style->font() : font();
}

int TextComponent::lineHeight() const {
    const QFontMetrics metrics(effectiveFont());
    const double factor = m_style ? m_style->lineHeight : 1.0;
    // A line spacing of 16 with factor 1.2 gives 19.2, rounded to 19. The lower bound of 1 keeps
    // lines from collapsing onto each other.
    return qMax(1, qRound(metrics.lineSpacing() * factor));
}

QStringList TextComponent::linesForWidth(int width) const {
    if (m_displayed.isEmpty())
        return {};
    const QFont font = effectiveFont();
    QString text = m_displayed;
    // QTextLayout does not break at a newline character but does at a line separator. The
    // replacement is one character for one, so positions stay the same.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    // Lines break between words only; a single word too long for a line is cut with an
    // ellipsis rather than split.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        // With m_maxLines at 3 this holds once two lines are stored: the third takes all the
        // remaining text, not just what the layout put there.
        if (lines.size() == m_maxLines - 1) {
            // Whatever does not fit goes into the last line, cut with an ellipsis.
            QString rest = text.mid(line.textStart());
            // The rest is drawn as a single line, so forced breaks inside it become spaces.
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << metrics.elidedText(rest, Qt::ElideRight, qMax(1, width));
            break;
        }
        const QString shown =
            text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        // Since wrapping happens between words, a line is wider than the limit only when one word
        // alone does not fit.
        lines << (line.naturalTextWidth() > width
                      ? metrics.elidedText(shown, Qt::ElideRight, qMax(1, width))
                      : shown);
    }
    layout.endLayout();
    return lines;
}

int TextComponent::heightForWidth(int width) const {
    // An empty text still counts as one line, so the widget keeps its height when the text is
    // cleared.
    return qMax(1, static_cast<int>(linesForWidth(width).size())) * lineHeight();
}

QSize TextComponent::sizeHint() const {
    const QFontMetrics metrics(effectiveFont());
    int widest = 0;
    for (const QString& paragraph : m_displayed.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(paragraph));
    // The advance is a whole number while the layout works in fractions, so a little slack keeps
    // the widest line from wrapping at its own preferred width.
    widest += 2;
    return {widest, heightForWidth(widest)};
}

QSize TextComponent::minimumSizeHint() const {
    // A layout may squeeze the width to nothing, as the text wraps or is cut, but one line's
    // height is kept.
    return {0, lineHeight()};
}

void TextComponent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(effectiveFont());
    painter.setPen(m_style ? m_style->color : palette().color(foregroundRole()));
    const QStringList lines = linesForWidth(width());
    const int height = lineHeight();
    int y = 0;
    // Two lines of 19 in a height of 60 start at (60 - 38) / 2 = 11. Without this flag the lines
    // start at the top.
    if (m_textAlign & Qt::AlignVCenter)
        y = (this->height() - height * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        const QRect box(0, y, width(), height);
        Qt::Alignment horizontal = m_textAlign & Qt::AlignHorizontal_Mask;
        // Within its own box each line is centred vertically, whatever the alignment of the whole
        // block.
        painter.drawText(box, static_cast<int>(horizontal | Qt::AlignVCenter), line);
        y += height;
    }
}

void TextComponent::changeEvent(QEvent* event) {
    // The widget's own font decides the size only when no style is set, but the hint is refreshed
    // either way.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
