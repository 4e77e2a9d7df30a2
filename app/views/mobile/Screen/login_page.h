#pragma once

#include "startup/package_info.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CommonProvider;
class ElevatedButtonComponent;
class LoginProvider;
class IconButtonComponent;
class TextComponent;
class UnderlinedField;

// The alternate sign-in page, opened after a rejected session and after log off. It checks
// the password length and the program version, and loads the product questions.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    UnderlinedField* userNameField() const { return m_userName; }
    UnderlinedField* passwordField() const { return m_password; }
    ElevatedButtonComponent* signInButton() const { return m_signIn; }
    // What the page shows as drawn last: the button's state follows the texts only here.
    void redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initState();
    void togglePasswordHidden();
    void onSignInPressed();
    // The first rule that matches decides; true when the sign-in may go ahead.
    bool _validation(const QString& userName, const QString& password);
    QCoro::Task<> signIn(QString userName, QString password);
    QCoro::Task<> _getQuestionsData();
    void _navigateHomeScreen();
    void _openAppUpdateDialog();

    LoginProvider* m_loginProvider = nullptr;
    CommonProvider* m_commonProvider = nullptr;
    std::optional<PackageInfo> m_packageInfo;
    bool m_passwordHidden = true;
    UnderlinedField* m_userName;
    UnderlinedField* m_password;
    IconButtonComponent* m_eye;
    ElevatedButtonComponent* m_signIn;
    TextComponent* m_version;
    TextComponent* m_flavor;
};
