#include "platform/client_screens.h"

#include "core/util/component/alert_util.h"
#include "core/util/navigation_util.h"

ClientScreenHandler desktopClientScreens() {
    return {
        .showNotice =
            [](const QString& key) {
                AlertUtil::showSnackBar(navigationService().navigatorKey.currentContext(), key);
            },
        .showSignInPage =
            [] {
                NavigationUtil& navigation = navigationService();
                if (navigation.navigatorKey.currentState())
                    navigation.pushAndRemoveUntil(navigation.makeSignInPage());
            },
    };
}
