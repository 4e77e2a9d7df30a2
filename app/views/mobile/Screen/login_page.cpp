/*
 * Signs a user in by name and password and then opens the mobile home screen. redraw() derives the
 * look of the page from its state, and the handlers call it after a change. A press on the button
 * checks the input and starts signIn(), which sends the login request, hands over the token,
 * compares the versions, stores the user and goes on to _getQuestionsData(), whose success opens
 * the home screen. A refused login, a differing version, or a failure to store the user or load
 * the questions ends this chain with the page in place. The page can vanish during an await, so
 * both coroutines guard it with a QPointer.
 */
#include "views/mobile/Screen/login_page.h"

#include "app_config.h"
#include "core/runtime/async_task.h"
#include "core/storage/preferences_store.h"
#include "core/util/component/alert_util.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/component/text_component.h"
#include "core/util/logger_util.h"
#include "core/util/navigation_util.h"
#include "core/util/network_util.h"
#include "core/wrapper/user_res_wrapper.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "provider/login_provider.h"
#include "translations/localization_scope.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/underlined_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include "core/runtime/engine_binding.h"

namespace {

// Both limits are inclusive: 6 and 14 characters pass, 5 and 15 are refused.
constexpr int kMinimumPassword = 6;
constexpr int kMaximumPassword = 14;
constexpr double kButtonWidthFactor = 0.6;
constexpr int kButtonHeight = 50;
const QChar kEnvelope(0xe0be);
const QChar kLock(0xe897);
const QChar kVisibility(0xe8f4);
const QChar kVisibilityOff(0xe8f5);

} // namespace

// m_eye is created from m_password, so the class must declare m_password first; members are
// initialised in the order of declaration, not of this list.
LoginPage::LoginPage(QWidget* parent)
    : QWidget(parent), m_userName(new UnderlinedField(kEnvelope, "username_username")),
      m_password(new UnderlinedField(kLock, "password_password")),
      m_eye(m_password->addTrailingIcon(kVisibility, QStringLiteral("visibility"))),
      m_signIn(new ElevatedButtonComponent(
          {}, new TextComponent("sign_up", Qt::AlignHCenter,
                                TextStyle{"Roboto", 16, QFont::Medium, false, 1.0, Qt::black}))),
      m_version(new TextComponent), m_flavor(new TextComponent) {
    setObjectName(QStringLiteral("LoginPage"));
    setAutoFillBackground(true);
    // Together with the automatic fill, this paints the page white whatever the palette of the
    // application.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    connect(m_eye, &QAbstractButton::clicked, this, &LoginPage::togglePasswordHidden);
    // Enter in the user name goes on to the password, as Tab does.
    connect(m_userName->input(), &QLineEdit::returnPressed, this,
            [this] { m_password->input()->setFocus(Qt::TabFocusReason); });
    // Enter presses the button as the page stands now; a disabled one stays disabled.
    connect(m_password->input(), &QLineEdit::returnPressed, this, [this] {
        redraw();
        m_signIn->click();
    });
    m_signIn->setFixedHeight(kButtonHeight);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(20);
    auto* logo = new QLabel;
    logo->setAccessibleName(QStringLiteral("logo"));
    // In device pixels, so the logo stays sharp at every display scale.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = QPixmap(EngineBinding::assetPath("assets/nv.png"))
                          .scaledToHeight(qRound(120 * ratio), Qt::SmoothTransformation);
    // At a ratio of 1.5 the picture is 180 device pixels high; with the ratio set it takes up 120
    // logical pixels instead of 180.
    picture.setDevicePixelRatio(ratio);
    logo->setPixmap(picture);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addWidget(new TextComponent(
        "sign_up", Qt::AlignLeft, TextStyle{"Roboto", 30, QFont::Bold, false, 1.0, Qt::black}));
    column->addWidget(m_userName);
    column->addWidget(m_password);
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    column->addWidget(m_version);
    column->addWidget(m_flavor);
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(new ScrollingBody(content));

    // The fields are still empty here, so the button starts without an action, and the version
    // line is hidden until initState() has read the package data.
    redraw();
}

// Without a scope both providers stay null and the next show event tries again. The package data
// does not depend on the scope, and the redraw() that follows puts the version on the page.
void LoginPage::initState() {
    if (ProviderScope* scope = ProviderScope::of(this)) {
        m_loginProvider = &scope->read<LoginProvider>();
        m_commonProvider = &scope->read<CommonProvider>();
    }
    m_packageInfo = PackageInfo::fromPlatform();
    redraw();
}

void LoginPage::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!m_loginProvider)
        initState();
    QWidget::showEvent(event);
    // Typing starts in the user name, as on the desktop sign-in screen.
    if (!isAncestorOf(focusWidget()))
        m_userName->input()->setFocus(Qt::OtherFocusReason);
}

void LoginPage::redraw() {
    // Only emptiness counts here. The length limits are checked after the press, so a password
    // that is too short gets a message instead of a dead button.
    const bool ready = !m_userName->text().isEmpty() && !m_password->text().isEmpty();
    m_signIn->setOnTap(ready ? LabelledButton::Action([this] { onSignInPressed(); })
                             : LabelledButton::Action());
    m_password->input()->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // The icon stands for what the next press does: a hidden password offers to show it, a visible
    // one to hide it.
    if (m_passwordHidden)
        m_eye->setGlyph(kVisibility, QStringLiteral("visibility"));
    else
        m_eye->setGlyph(kVisibilityOff, QStringLiteral("visibility_off"));
    // Version 1.4.0 is shown as "V. 1.4.0"; without package data the line is emptied and hidden.
    m_version->setText(m_packageInfo ? QStringLiteral("V. ") + m_packageInfo->version : QString());
    m_version->setVisible(m_packageInfo.has_value());
    const bool staging = AppConfig::shared().flavor == FlavorEnum::staging;
    m_flavor->setText(staging ? toString(FlavorEnum::staging) : QString());
    m_flavor->setVisible(staging);
    // resizeEvent() relies on this line, as it leaves the width of the button to redraw().
    m_signIn->setFixedWidth(static_cast<int>(width() * kButtonWidthFactor));
}

void LoginPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void LoginPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        redraw();
}

void LoginPage::togglePasswordHidden() {
    m_passwordHidden = !m_passwordHidden;
    redraw();
}

void LoginPage::onSignInPressed() {
    // Both texts are read once, so the request carries exactly the values that were checked.
    const QString userName = m_userName->text();
    const QString password = m_password->text();
    redraw();
    if (_validation(userName, password))
        startTask(signIn(userName, password));
}

// The order of the tests matters. Both empty comes first, or an empty form would be asked for the
// user id alone; the empty password comes before the length test, because 0 is also below the
// minimum. QString::size() counts UTF-16 units, so a character outside the basic plane counts as
// two.
bool LoginPage::_validation(const QString& userName, const QString& password) {
    QString message;
    if (userName.isEmpty() && password.isEmpty())
        message = QStringLiteral("enter_id_pass");
    else if (userName.isEmpty())
        message = QStringLiteral("enter_user_id");
    else if (password.isEmpty())
        message = QStringLiteral("enter_password");
    else if (password.size() < kMinimumPassword)
        message = QStringLiteral("is_short_short");
    else if (password.size() > kMaximumPassword)
        message = QStringLiteral("is_long_long");
    if (!message.isEmpty())
        SnackbarComponent::showSnackbar(this, message, false, NoticeArea::Tone::failure);
    // An empty message means that no test failed.
    return message.isEmpty();
}

// Takes its strings by value: the coroutine goes on after onSignInPressed() has returned, when
// references to that method's locals would dangle.
QCoro::Task<> LoginPage::signIn(QString userName, QString password) {
    QPointer<LoginPage> self(this);
    // Local copies, because the providers are also used after awaits during which the page may
    // have been destroyed; reading the members then would touch a dead object.
    LoginProvider* login = m_loginProvider;
    CommonProvider* common = m_commonProvider;
    // The dialog is opened and closed through the navigator key and not through the page, so it is
    // also taken down when the page has gone during the request.
    QWidget* context = navigationService().navigatorKey.currentContext();
    LoadingDialog::showLoadingDialog(context);
    const auto answer = co_await login->makeLoginRequest(password, userName);
    // The operator may have closed the busy dialog already; then nothing else is closed.
    if (Navigator* navigator = navigationService().navigatorKey.currentState())
        LoadingDialog::hideLoadingDialog(navigator);
    // Comes after the dialog is hidden, so neither case leaves it up. A missing answer ends the
    // sign-in without a message from here.
    if (!self || !answer)
        co_return;
    // The test for data also protects the dereference below.
    if (!answer->success || !answer->data) {
        SnackbarComponent::showSnackbar(this, QStringLiteral("user_authentication_failed"), false,
                                        NoticeArea::Tone::failure);
        redraw();
        co_return;
    }
    UserResWrapper user = *answer->data;
    co_await login->initDioClientProvider(QString::fromStdString(user.token));
    if (!self)
        co_return;
    // The name as typed replaces the one in the answer; it is what gets stored and what the home
    // screen later shows.
    user.userName = userName.toStdString();
    // The versions are compared as plain text, so "1.4" and "1.4.0" differ and a newer program is
    // stopped as well as an older one. Missing package data counts as a difference. Nothing has
    // been stored at this point.
    if (!m_packageInfo || m_packageInfo->version.toStdString() != user.appVersion) {
        _openAppUpdateDialog();
        co_return;
    }
    // A failure of either write lands in the handler below. Exceptions of other types are not
    // caught here and leave the coroutine.
    try {
        co_await common->setStatusUserLogin(true);
        co_await login->saveUserLoginObjectInPrefs(user.toJson());
    } catch (const PreferencesError& error) {
        // Not signed in for the next start: say so and stay, so that signing in again can
        // store it. Stored before "login_successful" shows, so that never precedes this.
        LoggerUtil::printException(error);
        // The page may have gone during the writes, so only the message depends on it; the sign-in
        // ends either way.
        if (self)
            SnackbarComponent::showSnackbar(this, QStringLiteral("try_again"), false,
                                            NoticeArea::Tone::failure);
        co_return;
    }
    if (!self)
        co_return;
    SnackbarComponent::showSnackbar(this, QStringLiteral("login_successful"), false,
                                    NoticeArea::Tone::success);
    // The user is read back from the preferences, so the provider gets what was really stored. If
    // nothing comes back, the provider is left as it is and the sign-in still continues.
    if (const auto stored = co_await common->getUserLoginObjPrefs())
        common->setSignedInUser(*stored);
    if (!self)
        co_return;
    co_await _getQuestionsData();
}

QCoro::Task<> LoginPage::_getQuestionsData() {
    QPointer<LoginPage> self(this);
    CommonProvider* common = m_commonProvider;
    const bool connected = co_await NetworkUtil::checkConnectivity();
    if (!self)
        co_return;
    if (!connected) {
        AlertUtil::showSnackBar(this, QStringLiteral("no_internet"), NoticeArea::Tone::failure);
        co_return;
    }
    // Read after the connectivity check, so the questions are requested in the language that is
    // current by then.
    const QString locale = LocalizationScope::current()->currentLocale().toString();
    try {
        auto questions = co_await m_loginProvider->getQuestionTranslationsApiProvider(locale);
        // common is a local copy, so the questions are kept even when the page was closed during
        // the request; only the navigation below needs the page.
        common->setQuestionList(std::move(questions));
    } catch (const std::exception& error) {
        // Without the questions the page stays, as it is.
        LoggerUtil::printException(error);
        co_return;
    }
    if (self)
        _navigateHomeScreen();
}

// Pushes without removing the sign-in page, which therefore stays beneath the home screen on the
// navigator.
void LoginPage::_navigateHomeScreen() {
    Navigator::of(this)->push(Route::page(new mobile::HomeScreen));
}

// The callback is empty: this page attaches no further step to the dialog, and signIn() ends right
// after opening it.
void LoginPage::_openAppUpdateDialog() {
    LoadingDialog::showInfoDialog(this, QStringLiteral("app_update_title"), [] {});
}
