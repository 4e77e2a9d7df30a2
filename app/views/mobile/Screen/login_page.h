#pragma once

#include "views/placeholder_screen.h"

class LoginPage : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
};
