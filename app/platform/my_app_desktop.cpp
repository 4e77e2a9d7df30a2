/*
 * Wraps the desktop screen in a shell that it fills without margins. The purple highlight set here
 * does not reach the screen, whose own palette sets blue.
 */
#include "platform/my_app_desktop.h"

#include "core/constants/app_colors.h"
#include "platform/desktop_screen.h"

#include <QVBoxLayout>

MyAppDesktop::MyAppDesktop(QWidget* parent) : QWidget(parent), m_home(new DesktopScreen) {
    setObjectName(QStringLiteral("MyAppDesktop"));
    QPalette theme = palette();
    theme.setColor(QPalette::Highlight, AppColors::deepPurple);
    setPalette(theme);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_home);
}
