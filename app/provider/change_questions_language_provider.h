#pragma once

#include "provider/change_notifier.h"

// State of the language screen's body; the choice itself lives in the language card.
class ChangeQuestionsLanguageProvider : public ChangeNotifier {
    Q_OBJECT
};
