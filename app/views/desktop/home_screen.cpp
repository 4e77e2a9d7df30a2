/*
 * Shows a top bar with a log-off button, a notice of unfinished series and one main button. The
 * first showing fetches the provider and the user's unfinished series; the notice lines are built
 * from that kept list and rebuilt on each locale change. Pressing the main button starts
 * lookUpProduct(), which waits for the provider's answer and then either opens the details route
 * with the product or shows a snackbar.
 */
#include "views/desktop/home_screen.h"

#include "core/constants/app_colors.h"
#include "core/runtime/async_task.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "platform/provider_scope.h"
#include "provider/home_provider.h"
#include "translations/localization_scope.h"

#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Share of the screen's width: at 1000 pixels the button is 220 wide.
constexpr double kButtonWidthFactor = 0.22;
constexpr QChar kLogOffGlyph(0xe9ba);
const TextStyle kNoticeStyle{QStringLiteral("Roboto"), 16, QFont::Medium, false, 1.2,
                             AppColors::focusRing};

} // namespace

HomeScreen::HomeScreen(const QString& userId, QWidget* parent)
    : QWidget(parent), m_userId(userId), m_next(new ButtonComponentDesktop(
                                             QStringLiteral("fillButton"), QStringLiteral("next"),
                                             [this] { startTask(lookUpProduct()); }, 0.0)),
      m_unfinishedNotice(new QWidget) {
    setObjectName(QStringLiteral("HomeScreen"));
    setAutoFillBackground(true);

    auto* titleBar = new TopBar(QStringLiteral("home_Home"));
    auto* logOffText = new TextComponent(
        QStringLiteral("logout"), Qt::AlignRight | Qt::AlignVCenter,
        TextStyle{QStringLiteral("Roboto"), 16, QFont::Medium, false, 1.0, AppColors::white}, 1);
    m_logOff =
        new IconButtonComponent(kLogOffGlyph, 24, AppColors::white, logOffText->displayedText());
    // The icon button has no text of its own, so its accessible name follows the label beside it.
    connect(logOffText, &TextComponent::displayedTextChanged, m_logOff,
            &QWidget::setAccessibleName);
    connect(m_logOff, &QAbstractButton::clicked, this, &HomeScreen::logOff);
    titleBar->setTrailing(logOffText);
    titleBar->setTrailing(m_logOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleBar);
    m_unfinishedNotice->setObjectName(QStringLiteral("unfinished_series"));
    auto* noticeLines = new QVBoxLayout(m_unfinishedNotice);
    noticeLines->setContentsMargins(16, 16, 16, 0);
    // Hidden explicitly, because otherwise showing the screen would show this child too, as an
    // empty strip with its margins.
    m_unfinishedNotice->hide();
    layout->addWidget(m_unfinishedNotice);
    // The lines are finished strings with numbers and a time filled in, so a new locale means
    // building them again.
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, this, &HomeScreen::showUnfinishedSeries);
    layout->addStretch(1);
    layout->addWidget(m_next, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The main button comes before log-off in the tab order, although it stands below it on the
    // screen.
    setTabOrder(m_next, m_logOff);
}

void HomeScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this))
        _homeProvider = &scope->read<HomeProvider>();
    // Without a provider the pointer stays null, and showEvent() tries again at the next showing.
    if (!_homeProvider)
        return;
    // Runs once, since showEvent() skips initState() as soon as the provider is set. The list is
    // kept in a member so that a locale change can rebuild the lines without asking again.
    m_unfinishedSeries = _homeProvider->takeUnfinishedSeries(m_userId);
    showUnfinishedSeries();
}

void HomeScreen::showUnfinishedSeries() {
    const LocalizationScope* scope = LocalizationScope::current();
    // With nothing to report the notice stays hidden.
    if (m_unfinishedSeries.isEmpty() || !scope)
        return;
    // The translated text takes four values: %1 the Lager number, %2 the stored count, %3 the
    // total and %4 the local time. The time is formatted with the default QLocale, which
    // LocalizationScope sets before it emits localeChanged.
    const QString line = scope->translate(QStringLiteral("series_left_unfinished"));
    // Removes the lines of the previous locale, which would otherwise stay above the new ones.
    // Deleting a widget also takes it out of its layout.
    qDeleteAll(m_unfinishedNotice->findChildren<TextComponent*>(Qt::FindDirectChildrenOnly));
    for (const UnfinishedSeries& series : std::as_const(m_unfinishedSeries)) {
        auto* text = new TextComponent({}, Qt::AlignHCenter, kNoticeStyle, 2);
        // The Lager number is a service's value: never looked up as a key, never logged.
        // In one pass, so that a "%1" in the Lager number stays as it is.
        text->setText(line.arg(series.lagerNumber, QString::number(series.stored),
                               QString::number(series.total),
                               QLocale().toString(series.time.toLocalTime(), QLocale::ShortFormat)),
                      TextOrigin::outside);
        m_unfinishedNotice->layout()->addWidget(text);
    }
    m_unfinishedNotice->show();
}

void HomeScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_homeProvider)
        initState();
    QWidget::showEvent(event);
    // Back on screen, the keyboard starts again at the main action.
    if (!isAncestorOf(focusWidget()))
        m_next->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    // The button is created with width 0.0 and gets its real one here, at each resize.
    m_next->setButtonWidth(width() * kButtonWidthFactor);
    QWidget::resizeEvent(event);
}

QCoro::Task<> HomeScreen::lookUpProduct() {
    // The screen can be destroyed while the answer is awaited; the QPointer is then null, and it
    // has to be tested before any member is touched.
    QPointer<HomeScreen> self(this);
    auto answer = co_await _homeProvider->getImgCheckResponse(m_userId);
    if (!self || !Navigator::holdsRoute(this))
        co_return;
    // A successful answer without a product has nothing to show either.
    if (!answer || !answer->success || !answer->data) {
        // No answer, an unsuccessful one and one without a product all end in this same message,
        // and the screen stays as it is.
        SnackbarComponent::showSnackbar(this, QStringLiteral("pleaseScan"));
        co_return;
    }
    // The product is moved out of the answer, which is not used again.
    Navigator::of(this)->pushNamed(QStringLiteral("userDetails"), std::move(*answer->data));
}

void HomeScreen::logOff() {
    Navigator::of(this)->pushNamedAndRemoveUntil(QStringLiteral("login"));
}
