#pragma once

#include "views/placeholder_screen.h"

namespace mobile {

// The alternate home, opened by the alternate sign-in page.
class HomeScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);
};

} // namespace mobile
