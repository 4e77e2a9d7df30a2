/*
 * Declares a widget that owns the two edited texts and keeps pointers to the child widgets working
 * on them. The constructor hands the addresses of the text controllers to the fields, so reading
 * or setting a controller is enough to exchange text with the form.
 */
#pragma once

#include "core/util/component/text_editing_controller.h"

#include <QCoroTask>
#include <QWidget>

class ButtonComponentDesktop;
class LoginProvider;
class TextFiledComponent;

// The desktop sign-in screen: user name, password, sign-in, help; the version text fills
// in the configured test credentials.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    TextEditingController& userName() { return m_userName; }
    TextEditingController& password() { return m_password; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initState();
    void setPasswordHidden(bool hidden);
    void fillTestCredentials();
    QCoro::Task<> signIn();

    // Null until a show event has found a scope; signIn() uses it without a test.
    LoginProvider* _loginProvider = nullptr;
    TextEditingController m_userName;
    TextEditingController m_password;
    // Also the initial state handed to the password field, so the two start out alike.
    bool m_passwordHidden = true;
    TextFiledComponent* m_userNameField;
    TextFiledComponent* m_passwordField;
    ButtonComponentDesktop* m_signInButton;
};
