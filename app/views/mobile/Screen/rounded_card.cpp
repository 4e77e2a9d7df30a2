/*
 * Shows the language list and the confirm button on a white rounded card sized from the window it
 * sits in. A choice in the list only replaces m_selectedModel; the locale stays as it is until the
 * button opens the options dialog. One answer there removes the card's route, the other splits the
 * chosen locale code, sets it on the LocalizationScope and restarts the program through the
 * CommonProvider. Window resizes reach the card through an event filter.
 */
#include "views/mobile/Screen/rounded_card.h"

#include "core/constants/app_colors.h"
#include "core/runtime/async_task.h"
#include "core/util/component/button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/logger_util.h"
#include "core/util/navigator.h"
#include "provider/common_provider.h"
#include "translations/localization_scope.h"
#include "views/mobile/Screen/checkbox_list_view.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr double kButtonWidthFactor = 0.6;
constexpr int kButtonHeight = 50;
constexpr double kRadius = 12.0;

} // namespace

// The list takes its starting value from m_selectedModel because the parameter has been moved from
// by then; this relies on m_selectedModel being declared before m_list.
RoundedCard::RoundedCard(CommonProvider& commonProvider, LocaleModel selectedModel,
                         QList<LocaleModel> localeList, QWidget* parent)
    : QWidget(parent), m_commonProvider(commonProvider), m_selectedModel(std::move(selectedModel)),
      m_list(new CheckboxListView(
          m_selectedModel.localeValue,
          [this](const LocaleModel& model) { m_selectedModel = model; }, std::move(localeList))),
      m_confirm(new ButtonComponent(
          QStringLiteral("confirm_Confirm"), [this] { confirm(); }, AppColors::blue)) {
    setObjectName(QStringLiteral("RoundedCard"));
    m_confirm->setFixedHeight(kButtonHeight);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 16);
    layout->setSpacing(8);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_confirm, 0, Qt::AlignHCenter);
}

void RoundedCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Installed on show, since window() is the card itself until it has a parent. A second show
    // does not double the calls: Qt keeps one entry per filter object.
    window()->installEventFilter(this);
    followWindowSize();
}

bool RoundedCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize)
        followWindowSize();
    // The base returns false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Half the window high; the button at 60 % of the window's width.
void RoundedCard::followWindowSize() {
    const QSize windowSize = window()->size();
    // A window of 411 by 801 gives a height of 400 and a button width of 246, both rounded down.
    setFixedHeight(windowSize.height() / 2);
    m_confirm->setFixedWidth(static_cast<int>(windowSize.width() * kButtonWidthFactor));
}

void RoundedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(card, AppColors::white);
}

void RoundedCard::confirm() {
    QPointer<RoundedCard> self(this);
    LoadingDialog::showOptionsDialog(
        this,
        [self](QWidget*) {
            if (self)
                self->closeScreen();
        },
        [self](QWidget*) {
            if (self)
                self->changeLanguage();
        });
}

void RoundedCard::closeScreen() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(navigator->routeOf(this));
}

void RoundedCard::changeLanguage() {
    LocalizationScope* scope = LocalizationScope::current();
    // "pt_BR" gives "pt" and "BR"; a code without an underscore, such as "en", leaves the second
    // part empty, as value() returns an empty string past the end.
    const QStringList parts = m_selectedModel.localeCode.split(QLatin1Char('_'));
    // Not waited for: the scope redraws every screen in the new language, then saves it.
    startTask(scope->setLocale(AppLocale{parts.value(0), parts.value(1)}));
    LoggerUtil::logs(scope->currentLocale().toString());
    // The card goes with every other route here.
    m_commonProvider.restartApp(this);
}
