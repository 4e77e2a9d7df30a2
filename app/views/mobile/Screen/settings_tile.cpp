/*
 * Paints a card with an icon, an optional arrow and a focus ring by hand, while the text is a
 * child TextComponent placed over it. Painting and label placement both start from cardRect(),
 * which leaves a margin around the card inside the widget. Taps and keys end in the button's
 * clicked signal, which runs the action given to the constructor.
 */
#include "views/mobile/Screen/settings_tile.h"

#include "core/constants/app_colors.h"
#include "core/constants/font_styles_constants.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/text_component.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QChar kArrowForward(0xe5e1);
constexpr int kHeight = 64;
constexpr int kMargin = 4; // room for the focus ring inside the widget
constexpr int kPadding = 16;
constexpr int kIconSize = 24;
constexpr double kRadius = 8.0;

QFont iconFont() {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(kIconSize);
    return font;
}

} // namespace

SettingsTile::SettingsTile(QChar icon, const QString& text, bool showsArrow, Action onTap,
                           QWidget* parent)
    : QAbstractButton(parent),
      m_label(new TextComponent(text, Qt::AlignLeft | Qt::AlignVCenter,
                                FontStylesConstants::muliCustom(AppColors::black), 1, this)),
      m_icon(icon), m_showsArrow(showsArrow) {
    // Lets a tap on the text fall through to the button; otherwise the label would be the widget
    // receiving it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_label->displayedText());
    connect(m_label, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);
    // The action is moved into the connection, which lives as long as the tile; an empty one makes
    // the tap do nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            ErrorHooks::guard(onTap);
    });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight + 2 * kMargin);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
}

QSize SettingsTile::sizeHint() const {
    return {m_label->sizeHint().width() + 2 * (kPadding + kIconSize + kPadding) + 2 * kMargin,
            kHeight + 2 * kMargin};
}

QRect SettingsTile::cardRect() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect SettingsTile::labelRect() const {
    const QRect card = cardRect();
    // The text starts 72 pixels into the card and stops 56 before its end with an arrow, 16
    // without. A tile 400 wide has a card of 392, leaving 264 or 304 for the label.
    const int start = kPadding + kIconSize + 2 * kPadding;
    const int end = m_showsArrow ? kPadding + kIconSize + kPadding : kPadding;
    return card.adjusted(start, 0, -end, 0);
}

void SettingsTile::resizeEvent(QResizeEvent* event) {
    // The label is in no layout, so it gets its place only here.
    m_label->setGeometry(labelRect());
    QAbstractButton::resizeEvent(event);
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        // Shows the pressed colour briefly and then emits clicked, so Enter takes the same path as
        // a tap.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SettingsTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    QPainterPath box;
    box.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(box, isDown() ? QColor(0xFFEEEEEEu) : AppColors::white);
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::blue, 2));
        painter.drawRoundedRect(card.adjusted(-2, -2, 2, 2), kRadius + 2, kRadius + 2);
    }
    painter.setFont(iconFont());
    // Set after the ring, whose blue pen would otherwise colour the icons.
    painter.setPen(AppColors::grey.darker(130));
    const QRect iconBox(cardRect().left() + kPadding, cardRect().top(), kIconSize,
                        cardRect().height());
    painter.drawText(iconBox, Qt::AlignCenter, QString(m_icon));
    if (m_showsArrow) {
        const QRect arrowBox(cardRect().right() - kPadding - kIconSize, cardRect().top(), kIconSize,
                             cardRect().height());
        painter.drawText(arrowBox, Qt::AlignCenter, QString(kArrowForward));
    }
}
