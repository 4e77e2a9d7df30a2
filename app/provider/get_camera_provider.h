#pragma once

#include "core/util/change_notifier.h"

// State of the camera capture and upload.
class GetCameraProvider : public ChangeNotifier {
    Q_OBJECT
};
