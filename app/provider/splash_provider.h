#pragma once

#include "core/util/change_notifier.h"

// State of the splash screen.
class SplashProvider : public ChangeNotifier {
    Q_OBJECT
public:
    SplashProvider();
};
