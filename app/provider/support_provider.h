#pragma once

#include "core/util/change_notifier.h"

// State of the support request.
class SupportProvider : public ChangeNotifier {
    Q_OBJECT
};
