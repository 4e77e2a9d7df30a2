#pragma once

#include "core/capture/captured_photo.h"
#include "core/util/component/button_component_desktop.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"

#include <QTest>

#include <optional>

// Takes a photograph on |camera| (the tile, or "retake" once there is one), waits until the new
// one is shown and the operator has looked at it long enough for "weiter" to take a click.
inline void capturePhotograph(IndustrialCameraFileUploadScreen* camera) {
    const std::optional<CapturedPhoto> before = camera->capturedImage();
    QTest::mouseClick(before ? static_cast<QWidget*>(camera->retakeButton())
                             : camera->captureTile(),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        camera->capturedImage() &&
            (!before || camera->capturedImage()->jpeg().constData() != before->jpeg().constData()),
        10000);
    QTRY_VERIFY(!camera->weiterButton()->heldOff());
}
