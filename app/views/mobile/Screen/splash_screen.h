#pragma once

#include <QWidget>

// The first screen: the program's name, its logo and a progress indicator.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
};
