/*
 * Picks the widget to show things from: the top route's, the navigator itself when it has no
 * routes, or null once the navigator is gone.
 */
#include "core/util/navigation_util.h"

QWidget* NavigationUtil::NavigatorKey::currentContext() const {
    if (!m_navigator)
        return nullptr;
    Route* top = m_navigator->topRoute();
    return top ? top->widget() : m_navigator.data();
}

void NavigationUtil::pushAndRemoveUntil(QWidget* page) {
    Navigator* navigator = navigatorKey.currentState();
    Q_ASSERT(navigator);
    navigator->pushAndRemoveUntil(Route::page(page));
}

NavigationUtil& navigationService() {
    static NavigationUtil service;
    return service;
}
