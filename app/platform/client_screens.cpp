/*
 * Connects the HTTP client's screen requests to the application's navigator, which is looked up on
 * each call and not captured, so the handler can be created before any screen exists.
 */
#include "platform/client_screens.h"

#include "core/util/component/alert_util.h"
#include "core/util/navigation_util.h"

ClientScreenHandler desktopClientScreens() {
    return {
        .showNotice =
            [](const QString& key) {
                // "no_internet" and "session_expired": both tell of a failure.
                AlertUtil::showSnackBar(navigationService().navigatorKey.currentContext(), key,
                                        NoticeArea::Tone::failure);
            },
        .showSignInPage =
            [] {
                NavigationUtil& navigation = navigationService();
                // With no navigator attached, the request is dropped and no page is built.
                if (navigation.navigatorKey.currentState())
                    navigation.pushAndRemoveUntil(navigation.makeSignInPage());
            },
    };
}
