#include "views/desktop/support_screen.h"

SupportScreen::SupportScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("SupportScreen"), parent) {}
