#include "views/desktop/home_screen.h"

HomeScreen::HomeScreen(const QString& userId, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("HomeScreen"), parent), m_userId(userId) {}
