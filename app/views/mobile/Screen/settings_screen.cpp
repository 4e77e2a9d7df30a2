/*
 * Builds a top bar over a scrolling column of two tiles, one opening the language screen and one
 * asking before log off. The CommonProvider is looked up at the first show, so it is set before a
 * tile can be tapped. Log off runs as a coroutine: it resets the login flag, waits for the
 * preferences to be cleared, then removes this screen and puts the sign-in page in place of the
 * remaining routes.
 */
#include "views/mobile/Screen/settings_screen.h"

#include "core/runtime/async_task.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigation_util.h"
#include "core/util/navigator.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "views/mobile/Screen/change_questions_language_screen.h"
#include "views/mobile/Screen/settings_tile.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Private-use code points, which become icons only in the Material Icons font that SettingsTile
// paints them with.
const QChar kLanguageIcon(0xe894);
const QChar kLogoutIcon(0xe9ba);

} // namespace

SettingsScreen::SettingsScreen(QWidget* parent)
    : QWidget(parent),
      m_language(new SettingsTile(kLanguageIcon, QStringLiteral("change_questions"), true,
                                  [this] { openLanguageScreen(); })),
      m_logOff(new SettingsTile(kLogoutIcon, QStringLiteral("log_off"), false,
                                [this] { confirmLogOff(); })) {
    setObjectName(QStringLiteral("SettingsScreen"));
    setAutoFillBackground(true);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(m_language);
    column->addWidget(m_logOff);
    column->addStretch(1);
    auto* scroll = new ScrollingBody(list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("settings_Settings")));
    layout->addWidget(scroll, 1);
}

void SettingsScreen::initState() {
    _commonProvider = &ProviderScope::of(this)->read<CommonProvider>();
}

void SettingsScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_commonProvider)
        initState();
    QWidget::showEvent(event);
}

void SettingsScreen::openLanguageScreen() {
    Navigator::of(this)->push(Route::page(new ChangeQuestionsLanguageScreen));
}

void SettingsScreen::confirmLogOff() {
    // The dialog's callbacks can run after the screen is gone, so they hold a guarded pointer
    // instead of this. The first answer closes the whole settings screen, the second starts the
    // log off.
    QPointer<SettingsScreen> self(this);
    LoadingDialog::showOptionsDialog(
        this,
        [self](QWidget*) {
            if (self)
                self->closeScreen();
        },
        [self](QWidget*) {
            if (self)
                startTask(self->logOff());
        });
}

void SettingsScreen::closeScreen() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(navigator->routeOf(this));
}

QCoro::Task<> SettingsScreen::logOff() {
    QPointer<SettingsScreen> self(this);
    QPointer<Navigator> navigator(Navigator::of(this));
    // Copied to a local because members must not be reached through this once the coroutine has
    // been suspended and the screen may be deleted.
    CommonProvider* common = _commonProvider;
    // The flag write is not waited for; the store applies it before the clear.
    startTask(common->setStatusUserLogin(false));
    co_await common->clearAllPrefs();
    // If the screen or the navigator went away during the wait, the preferences are cleared but no
    // page is changed.
    if (!self || !navigator)
        co_return;
    // Removing the route may take the screen with it, so from here on only the local navigator is
    // used.
    closeScreen();
    navigator->pushAndRemoveUntil(Route::page(navigationService().makeSignInPage()));
}
