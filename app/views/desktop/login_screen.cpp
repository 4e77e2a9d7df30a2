#include "views/desktop/login_screen.h"

#include "app_config.h"
#include "core/constants/app_colors.h"
#include "core/constants/input_validation.h"
#include "core/services/test_credentials.h"
#include "core/util/async_task.h"
#include "core/util/component/alert_util.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/navigator.h"
#include "core/wrapper/user_res_wrapper.h"
#include "platform/provider_scope.h"
#include "provider/login_provider.h"
#include "translations/localization_scope.h"

#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kFieldWidthFactor = 0.22;
constexpr double kButtonWidthFactor = kFieldWidthFactor * 0.8;
const QString kVersionText = QStringLiteral("V. 2.0.2");

QString translate(const QString& key) {
    const auto* scope = LocalizationScope::current();
    return scope ? scope->translate(key) : key;
}

// A text the operator can tap.
class TappableText : public TextComponent {
public:
    TappableText(const QString& text, std::function<void()> onTap)
        : TextComponent(text), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { m_onTap(); }

private:
    std::function<void()> m_onTap;
};

} // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    setAutoFillBackground(true);

    m_userNameField =
        new TextFiledComponent(&m_userName, QStringLiteral("username"),
                               TextFiledComponent::KeyboardType::text, [](const QString& value) {
                                   return InputValidation::validateEmptyFiled(
                                       value, translate(QStringLiteral("emailError")));
                               });
    TextFiledOptions passwordOptions;
    passwordOptions.onTrailingIconPressed = [this](bool hidden) { setPasswordHidden(hidden); };
    passwordOptions.showPassword = m_passwordHidden;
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

    auto* help = new QToolButton;
    help->setText(QString(QChar(0xe887)));
    help->setAccessibleName(QStringLiteral("help"));
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(100);
    help->setFont(iconFont);
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
            .arg(AppColors::blue.name()));
    connect(help, &QToolButton::clicked, this,
            [this] { Navigator::of(this)->pushNamed(QStringLiteral("support")); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 48, 16, 16);
    layout->setSpacing(24);
    layout->addWidget(m_userNameField, 0, Qt::AlignHCenter);
    layout->addWidget(m_passwordField, 0, Qt::AlignHCenter);
    layout->addWidget(m_signInButton, 0, Qt::AlignHCenter);
    layout->addWidget(help, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(new TappableText(kVersionText, [this] { fillTestCredentials(); }), 0,
                      Qt::AlignHCenter);
    layout->addWidget(new TextComponent(toString(AppConfig::shared().flavor)), 0, Qt::AlignHCenter);

    QTimer::singleShot(0, this, &LoginScreen::initState);
}

void LoginScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this))
        _loginProvider = &scope->read<LoginProvider>();
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    const int fieldWidth = static_cast<int>(width() * kFieldWidthFactor);
    m_userNameField->setFixedWidth(fieldWidth);
    m_passwordField->setFixedWidth(fieldWidth);
    m_signInButton->setButtonWidth(width() * kButtonWidthFactor);
    QWidget::resizeEvent(event);
}

void LoginScreen::setPasswordHidden(bool hidden) {
    m_passwordHidden = hidden;
    m_passwordField->setShowPassword(m_passwordHidden);
}

void LoginScreen::fillTestCredentials() {
    const TestCredentials& credentials = TestCredentials::configured();
    if (credentials.userName.isEmpty() && credentials.password.isEmpty())
        return;
    m_userName.setText(credentials.userName);
    m_password.setText(credentials.password);
}

QCoro::Task<> LoginScreen::signIn() {
    QPointer<LoginScreen> self(this);
    LoginProvider* login = _loginProvider;
    const auto answer = co_await login->makeLoginRequest(m_password.text(), m_userName.text());
    if (!self)
        co_return;
    if (!answer || !answer->success || !answer->data) {
        AlertUtil::showSnackBar(this, QStringLiteral("errInvalid"));
        co_return;
    }
    const UserResWrapper user = *answer->data;
    co_await login->saveUserLoginObjectInPrefs(user.toJson());
    co_await login->initDioClientProvider(QString::fromStdString(user.token));
    if (!self)
        co_return;
    Navigator::of(this)->pushReplacementNamed(QStringLiteral("Home"), QString::number(user.userId));
}
