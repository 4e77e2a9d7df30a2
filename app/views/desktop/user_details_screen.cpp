#include "views/desktop/user_details_screen.h"

UserDetailsScreen::UserDetailsScreen(const ImgCheckResponseWrapper& product, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("UserDetailsScreen"), parent), m_product(product) {}
