/*
 * Paints a fixed-height bar with a back button, a one-line title and whatever addAction appends.
 * The button starts hidden; each time the bar is shown, showEvent asks the navigator where the
 * bar's own route stands and shows the button if another route lies below. A click pops that
 * route, provided it is on top.
 */
#include "core/util/component/title_bar.h"

#include "core/constants/app_colors.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "translations/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kHeight = 56;
const QChar kArrowBack(0xe5c4);

QString translate(const QString& key) {
    const auto* scope = LocalizationScope::current();
    // Without a localization scope the key itself serves as the text.
    return scope ? scope->translate(key) : key;
}

} // namespace

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_back(new QToolButton),
      m_title(new TextComponent(
          title, Qt::AlignLeft | Qt::AlignVCenter,
          TextStyle{QStringLiteral("Roboto"), 20, QFont::Medium, false, 1.0, AppColors::white}, 1)),
      m_layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("title_bar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(24);
    m_back->setObjectName(QStringLiteral("back_button"));
    m_back->setFont(iconFont);
    m_back->setText(QString(kArrowBack));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    // These 48 pixels and the margins of 4 above and below fill the height of 56; the border
    // radius of 24 is half of 48, which makes the highlight round.
    m_back->setFixedSize(kHeight - 8, kHeight - 8);
    m_back->setAccessibleName(translate(QStringLiteral("back")));
    m_back->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; border: none; border-radius: 24px; background: transparent; }"
        "QToolButton:focus, QToolButton:hover { background: rgba(255, 255, 255, 60); }"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &TitleBar::goBack);
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, m_back,
                [this] { m_back->setAccessibleName(translate(QStringLiteral("back"))); });

    m_layout->setContentsMargins(4, 4, 16, 4);
    m_layout->setSpacing(16);
    m_layout->addWidget(m_back);
    m_layout->addWidget(m_title, 1);
}

void TitleBar::addAction(QWidget* action) {
    m_layout->addWidget(action);
}

QSize TitleBar::sizeHint() const {
    return {QWidget::sizeHint().width(), kHeight};
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::blue);
}

void TitleBar::showEvent(QShowEvent* event) {
    // Like the standard bar: the back control only where there is something to go back to.
    const Navigator* navigator = Navigator::of(this);
    Route* own = navigator ? navigator->routeOf(this) : nullptr;
    // Index 0 is the lowest route and -1 means not listed; both hide the button. With routes
    // [home, page] the page has index 1 and the button shows.
    m_back->setVisible(own && navigator->routes().indexOf(own) > 0);
    QWidget::showEvent(event);
}

void TitleBar::goBack() {
    Navigator* navigator = Navigator::of(this);
    // pop() takes the top route, so this check keeps a click from closing a route that lies above
    // the page.
    if (navigator && navigator->topRoute() == navigator->routeOf(this))
        navigator->pop();
}
