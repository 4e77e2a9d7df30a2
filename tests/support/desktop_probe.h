#pragma once

#include "core/util/component/notice_area.h"
#include "core/util/navigator.h"
#include "platform/desktop_screen.h"

// The top route's screen of |desktop| when it is a |Screen|, else null.
template <typename Screen> Screen* top(DesktopScreen& desktop) {
    Route* route = desktop.navigator()->topRoute();
    return route ? qobject_cast<Screen*>(route->widget()) : nullptr;
}

// The message of the notice shown now; empty while none is.
inline QString notice(DesktopScreen& desktop) {
    const auto current = desktop.noticeArea()->current();
    return current ? current->message : QString();
}
