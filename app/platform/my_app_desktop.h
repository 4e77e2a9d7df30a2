#pragma once

#include <QWidget>

class DesktopScreen;

// The outer application shell around the desktop screen.
class MyAppDesktop : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Tavrel");

    explicit MyAppDesktop(QWidget* parent = nullptr);

    DesktopScreen* home() const { return m_home; }

private:
    DesktopScreen* m_home;
};
