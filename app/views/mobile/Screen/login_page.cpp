#include "views/mobile/Screen/login_page.h"

LoginPage::LoginPage(QWidget* parent) : PlaceholderScreen(QStringLiteral("LoginPage"), parent) {}
