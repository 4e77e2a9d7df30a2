#pragma once

#include "views/placeholder_screen.h"

class SupportScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit SupportScreen(QWidget* parent = nullptr);
};
