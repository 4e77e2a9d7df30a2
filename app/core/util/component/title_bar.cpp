#include "core/util/component/title_bar.h"

#include "core/constants/app_colors.h"
#include "core/util/component/icon_button.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "translations/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr QChar kArrowBack(0xe5c4);

QString backName() {
    const auto* scope = LocalizationScope::current();
    return scope ? scope->translate(QStringLiteral("back")) : QStringLiteral("back");
}

} // namespace

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_back(new IconButton(kArrowBack, backName(), AppColors::white, 24)),
      m_title(new TextComponent(
          title, Qt::AlignLeft | Qt::AlignVCenter,
          TextStyle{QStringLiteral("Roboto"), 20, QFont::Medium, false, 1.0, AppColors::white}, 1)),
      m_layout(new QHBoxLayout(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(8, 0, 16, 0);
    m_layout->setSpacing(8);
    m_back->hide();
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, m_back,
                [this] { m_back->setAccessibleName(backName()); });
    connect(m_back, &QToolButton::clicked, this, &TitleBar::goBack);
    m_layout->addWidget(m_back);
    m_layout->addWidget(m_title, 1);
}

void TitleBar::addAction(QWidget* widget) {
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
}

void TitleBar::showEvent(QShowEvent* event) {
    followNavigator();
    QWidget::showEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::blue);
}

void TitleBar::followNavigator() {
    if (m_following)
        return;
    if (Navigator* navigator = Navigator::of(this)) {
        m_following = true;
        connect(navigator, &Navigator::routesChanged, this, &TitleBar::updateBackControl);
    }
    updateBackControl();
}

void TitleBar::updateBackControl() {
    const Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    m_back->setVisible(route && navigator->routes().indexOf(route) > 0);
}

void TitleBar::goBack() {
    Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    // Only the page on top goes back; a dialog over it keeps it.
    if (route && navigator->topRoute() == route)
        navigator->pop();
}
