#include "core/util/component/top_bar.h"

#include "core/constants/app_colors.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "translations/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>

namespace {

const QChar kArrowBack(0xe5c4);
const TextStyle kTitleStyle{QStringLiteral("Roboto"), 20, QFont::Medium, false, 1.0,
                            AppColors::white};

} // namespace

TopBar::TopBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)),
      m_back(new IconButtonComponent(kArrowBack, 24, AppColors::white, QString())),
      m_title(new TextComponent(title, Qt::AlignLeft | Qt::AlignVCenter, kTitleStyle, 1)) {
    setFixedHeight(kHeight);
    m_row->setContentsMargins(4, 0, 16, 0);
    m_row->setSpacing(8);

    m_back->setFixedSize(48, 48);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &TopBar::goBack);
    // The arrow says what it does in the tooltip, so its name is a text the operator sees.
    auto retranslate = [this] {
        const auto* scope = LocalizationScope::current();
        const QString name = scope ? scope->translate(QStringLiteral("back")) : QString();
        m_back->setToolTip(name);
        m_back->setAccessibleName(name);
    };
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, m_back, retranslate);
    retranslate();

    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_row->addWidget(m_back);
    m_row->addSpacing(8);
    m_row->addWidget(m_title, 1);
}

void TopBar::setTrailing(QWidget* widget) {
    // Appends and replaces nothing: a second call puts its widget after the first.
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

// Runs at each show, so the unique connection and m_backKeysMade prevent duplicates. A second
// shortcut with the same keys would make them ambiguous, and Qt would then not emit activated.
void TopBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page pushed with every other route removed sees the routes below it go after it
    // is shown.
    if (Navigator* navigator = Navigator::of(this))
        connect(navigator, &Navigator::routesChanged, this, &TopBar::updateBackButton,
                Qt::UniqueConnection);
    updateBackButton();
    if (!m_backKeysMade && parentWidget()) {
        // Escape and Alt+Left go back like the arrow, while the keyboard is on this page.
        m_backKeysMade = true;
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
            auto* shortcut = new QShortcut(keys, parentWidget());
            // Covers the parent widget and its descendants, so the keys work with the focus
            // anywhere on the page, not just in the bar.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, &TopBar::backByKey);
        }
    }
}

void TopBar::backByKey() {
    // Not while a dialog covers the page.
    Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    if (route && route == navigator->topRoute() && m_back->isVisible())
        m_back->click();
}

bool TopBar::hasRouteBelow() const {
    Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    return route && navigator->routes().indexOf(route) > 0;
}

void TopBar::updateBackButton() {
    const bool shown = hasRouteBelow();
    // The window keeps a hidden control as its keyboard's place while it is not active: the
    // keyboard moves on to the page's next control first.
    if (!shown && window()->focusWidget() == m_back) {
        for (QWidget* next = m_back->nextInFocusChain(); next != m_back;
             next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->isVisibleTo(window())) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    m_back->setVisible(shown);
}

void TopBar::goBack() {
    // The only route never goes, whatever pressed the arrow.
    if (!hasRouteBelow())
        return;
    Navigator* navigator = Navigator::of(this);
    navigator->removeRoute(navigator->routeOf(this));
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::blue);
}
