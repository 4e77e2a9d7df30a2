#pragma once

#include "views/placeholder_screen.h"

class LoginScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);
};
