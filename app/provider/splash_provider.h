#pragma once

#include "provider/change_notifier.h"

// State of the splash screen.
class SplashProvider : public ChangeNotifier {
    Q_OBJECT
public:
    SplashProvider();
};
