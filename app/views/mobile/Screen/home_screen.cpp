#include "views/mobile/Screen/home_screen.h"

namespace mobile {

HomeScreen::HomeScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("mobile::HomeScreen"), parent) {}

} // namespace mobile
