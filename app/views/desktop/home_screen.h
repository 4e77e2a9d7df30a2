#pragma once

#include "views/placeholder_screen.h"

class HomeScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit HomeScreen(const QString& userId, QWidget* parent = nullptr);

    QString userId() const { return m_userId; }

private:
    QString m_userId;
};
