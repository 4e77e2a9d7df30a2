#pragma once

#include <QWidget>

// A screen that is not built yet: it says which screen it stands for.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& screenName, QWidget* parent = nullptr);
};
