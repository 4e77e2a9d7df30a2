#pragma once

#include "core/util/component/notice_area.h"
#include "core/util/navigation_util.h"
#include "core/util/navigator.h"
#include "views/mobile/Screen/login_page.h"

#include <QLabel>

// A frame like the inner shell's: a navigator behind the global navigator key, starting at one
// page, a notice area, and the shell's sign-in page, in a window of the program's size.
class ScreenFrame {
public:
    ScreenFrame() {
        window.resize(1280, 720);
        navigator->resize(1280, 720);
        navigator->push(Route::page(new QLabel(QStringLiteral("home"))));
        navigationService().navigatorKey.attach(navigator);
        navigationService().makeSignInPage = [] { return new LoginPage; };
        window.show();
    }

    // One page on the navigator and no notice shown or waiting.
    void reset() {
        navigator->pushAndRemoveUntil(Route::page(new QLabel(QStringLiteral("home"))));
        delete notices;
        notices = new NoticeArea(&window);
    }

    QString currentNotice() const {
        const auto notice = notices->current();
        return notice ? notice->message : QString();
    }

    QWidget window;
    Navigator* navigator = new Navigator(&window);
    NoticeArea* notices = new NoticeArea(&window);
};
