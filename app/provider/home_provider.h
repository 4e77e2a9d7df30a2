#pragma once

#include "core/util/change_notifier.h"

// State of the product lookup.
class HomeProvider : public ChangeNotifier {
    Q_OBJECT
};
