/*
 * Signs an operator in and hands over to Home. The button, or Enter in the password field, starts
 * signIn, which sends the request, stores the user and sets up the client with the token, in that
 * order. A refused request or a failed store leaves the screen up with a notice. showEvent fetches
 * the login provider, so signIn needs a screen that was shown inside a provider scope.
 */
#include "views/desktop/login_screen.h"

#include "app_config.h"
#include "core/constants/app_colors.h"
#include "core/constants/input_validation.h"
#include "core/runtime/async_task.h"
#include "core/storage/preferences_store.h"
#include "core/util/component/alert_util.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/labelled_button.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/logger_util.h"
#include "core/util/navigator.h"
#include "core/wrapper/user_res_wrapper.h"
#include "platform/provider_scope.h"
#include "provider/login_provider.h"
#include "startup/test_credentials.h"
#include "translations/localization_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr double kFieldWidthFactor = 0.22;
constexpr double kButtonWidthFactor = kFieldWidthFactor * 0.8;
// Below this the fields turn into slivers and "Anmeldung" no longer fits the button; a
// smaller window scrolls instead.
constexpr int kMinimumFieldWidth = 280;
const QString kVersionText = QStringLiteral("V. 2.0.2");

// Without a localization scope the key itself is returned, so a message is still shown. The
// validators call this each time they run and so follow the language of that moment.
QString translate(const QString& key) {
    const auto* scope = LocalizationScope::current();
    return scope ? scope->translate(key) : key;
}

// A plain text that is a control: tapped, or reached with Tab and pressed with Enter.
class TappableText : public LabelledButton {
public:
    TappableText(const QString& text, Action onTap)
        : LabelledButton(new TextComponent(text), std::move(onTap), nullptr) {
        // Drawn as the plain text it looks like, not in a button's colours.
        label()->setForegroundRole(QPalette::WindowText);
    }

    // The extra 8 and 4 are twice the margins in labelRect, so the two have to change together: a
    // label of 60 x 20 makes a control of 68 x 24, and labelRect leaves 60 x 20 again.
    QSize sizeHint() const override { return label()->sizeHint() + QSize(8, 4); }

protected:
    // Left empty so that no button surface is drawn behind the text.
    void paintButton(QPainter&) override {}
    QRect labelRect() const override { return rect().adjusted(4, 2, -4, -2); }
};

} // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    setAutoFillBackground(true);

    TextFiledOptions userNameOptions;
    // Enter goes on to the password, as Tab does.
    userNameOptions.onSubmitted = [this] {
        // m_passwordField is created further down; the lambda reads the member only when Enter is
        // pressed.
        m_passwordField->editor()->setFocus(Qt::TabFocusReason);
    };
    m_userNameField = new TextFiledComponent(
        &m_userName, QStringLiteral("username"), TextFiledComponent::KeyboardType::text,
        [](const QString& value) {
            return InputValidation::validateEmptyFiled(value,
                                                       translate(QStringLiteral("emailError")));
        },
        userNameOptions);
    TextFiledOptions passwordOptions;
    // The icon reports the state it wants, and setPasswordHidden stores it and passes it back to
    // the field.
    passwordOptions.onTrailingIconPressed = [this](bool hidden) { setPasswordHidden(hidden); };
    // Takes the hidden flag, the same value setPasswordHidden hands to setShowPassword later.
    passwordOptions.showPassword = m_passwordHidden;
    // Clicks the button rather than calling signIn, so Enter and a tap take the same path.
    passwordOptions.onSubmitted = [this] { m_signInButton->click(); };
    // The validator returns nullopt for an accepted value. Only an empty password is refused; one
    // made of spaces passes.
    m_passwordField = new TextFiledComponent(
        &m_password, QStringLiteral("password"), TextFiledComponent::KeyboardType::text,
        [](const QString& value) -> std::optional<QString> {
            if (!value.isEmpty())
                return std::nullopt;
            return translate(QStringLiteral("errorPleaseEnterYour")) + QLatin1Char(' ') +
                   translate(QStringLiteral("password"));
        },
        passwordOptions);
    m_signInButton = new ButtonComponentDesktop(
        QStringLiteral("fillButton"), QStringLiteral("login"), [this] { startTask(signIn()); },
        0.0);

    auto* help =
        new IconButtonComponent(QChar(0xe887), 100, AppColors::blue, QStringLiteral("help"));
    connect(help, &QAbstractButton::clicked, this,
            [this] { Navigator::of(this)->pushNamed(QStringLiteral("support")); });

    // Added from top to bottom, which is also the order of Tab.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    // The version text stays above the notices, the support service's long answer among them.
    layout->setContentsMargins(16, 24, 16, NoticeArea::bandHeight());
    layout->setSpacing(20);
    layout->addWidget(m_userNameField, 0, Qt::AlignHCenter);
    layout->addWidget(m_passwordField, 0, Qt::AlignHCenter);
    layout->addWidget(m_signInButton, 0, Qt::AlignHCenter);
    layout->addWidget(help, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The version line doubles as the control that fills in configured test credentials.
    layout->addWidget(new TappableText(kVersionText, [this] { fillTestCredentials(); }), 0,
                      Qt::AlignHCenter);
    layout->addWidget(new TextComponent(toString(AppConfig::shared().flavor)), 0, Qt::AlignHCenter);
    auto* screenLayout = new QVBoxLayout(this);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    screenLayout->addWidget(new ScrollingBody(body));
}

// Outside a provider scope the pointer stays null, and the next show event tries again.
void LoginScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this))
        _loginProvider = &scope->read<LoginProvider>();
}

void LoginScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_loginProvider)
        initState();
    QWidget::showEvent(event);
    // Typing starts in the user name.
    if (!isAncestorOf(focusWidget()))
        m_userNameField->editor()->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    // A window 1600 wide gives fields of 352; at 1000 the factor would give 220, so the minimum of
    // 280 applies.
    const double fieldWidth = qMax<double>(width() * kFieldWidthFactor, kMinimumFieldWidth);
    m_userNameField->setFixedWidth(static_cast<int>(fieldWidth));
    m_passwordField->setFixedWidth(static_cast<int>(fieldWidth));
    // The quotient of the factors is 0.8, so the button keeps its proportion to the field even at
    // the minimum: 280 gives 224.
    m_signInButton->setButtonWidth(fieldWidth * kButtonWidthFactor / kFieldWidthFactor);
    QWidget::resizeEvent(event);
}

void LoginScreen::setPasswordHidden(bool hidden) {
    m_passwordHidden = hidden;
    m_passwordField->setShowPassword(m_passwordHidden);
}

// Does nothing only if both values are empty. With just one configured, both fields are
// overwritten and the other becomes empty.
void LoginScreen::fillTestCredentials() {
    const TestCredentials& credentials = TestCredentials::configured();
    if (credentials.userName.isEmpty() && credentials.password.isEmpty())
        return;
    m_userName.setText(credentials.userName);
    m_password.setText(credentials.password);
}

// The provider pointer is copied to a local, so the later steps need no member of a screen that
// may be gone. makeLoginRequest takes the password first, then the user name.
QCoro::Task<> LoginScreen::signIn() {
    QPointer<LoginScreen> self(this);
    LoginProvider* login = _loginProvider;
    const auto answer = co_await login->makeLoginRequest(m_password.text(), m_userName.text());
    if (!self)
        co_return;
    // A missing answer, a refusal and an answer without data all give the same notice. The order
    // matters, as the later tests dereference the answer.
    if (!answer || !answer->success || !answer->data) {
        AlertUtil::showSnackBar(this, QStringLiteral("errInvalid"), NoticeArea::Tone::failure);
        co_return;
    }
    // Kept in the coroutine frame, since the token and the id are needed after further waits.
    const UserResWrapper user = *answer->data;
    try {
        co_await login->saveUserLoginObjectInPrefs(user.toJson());
    } catch (const PreferencesError& error) {
        // Without the stored user the next start would not know the operator: say so and
        // stay, so that signing in again can store it.
        LoggerUtil::printException(error);
        if (self)
            AlertUtil::showSnackBar(this, QStringLiteral("try_again"), NoticeArea::Tone::failure);
        co_return;
    }
    // Runs even if the screen went away during the store, as it uses only locals; the user just
    // stored then still gets a client with the token. Only the navigation below needs the screen.
    co_await login->initDioClientProvider(QString::fromStdString(user.token));
    if (!self)
        co_return;
    // Home takes the user id as text, hence the conversion.
    Navigator::of(this)->pushReplacementNamed(QStringLiteral("Home"), QString::number(user.userId));
}
