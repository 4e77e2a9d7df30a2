#pragma once

#include "provider/change_notifier.h"

// State of the product details.
class UserDetailsProvider : public ChangeNotifier {
    Q_OBJECT
};
