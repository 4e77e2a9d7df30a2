#include "views/desktop/login_screen.h"

LoginScreen::LoginScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("LoginScreen"), parent) {}
