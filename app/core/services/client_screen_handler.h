#pragma once

#include <QString>

#include <functional>

// What the classification service's client makes happen on screen: a notice by its catalogue
// key, and the alternate sign-in page as the only route. The desktop shell installs it, so that
// the service layer needs no screen; where none is installed nothing is shown.
struct ClientScreenHandler {
    std::function<void(const QString& noticeKey)> showNotice;
    std::function<void()> showSignInPage;
};
