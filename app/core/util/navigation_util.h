#pragma once

#include "core/util/navigator.h"

#include <QPointer>

#include <functional>

// Reaches the inner shell's navigator from code that has no screen of its own.
class NavigationUtil {
public:
    // The global navigator key: set by the inner shell to its navigator.
    class NavigatorKey {
    public:
        Navigator* currentState() const { return m_navigator; }
        // The widget that notices and dialogs are shown from.
        QWidget* currentContext() const;
        void attach(Navigator* navigator) { m_navigator = navigator; }

    private:
        QPointer<Navigator> m_navigator;
    };

    NavigatorKey navigatorKey;
    // Makes the alternate sign-in page. The shell sets it: the pages that lead there are
    // reached from that page, so they cannot include it.
    std::function<QWidget*()> makeSignInPage;

    // Makes |page| the only route, with the default transition. Only while the inner shell
    // is mounted.
    void pushAndRemoveUntil(QWidget* page);
};

// The process-wide navigation service, created on first use.
NavigationUtil& navigationService();
