#include "views/desktop/industrial_camera_file_upload_screen.h"

IndustrialCameraFileUploadScreen::IndustrialCameraFileUploadScreen(const SingleFileUploadArgs& args,
                                                                   QWidget* parent)
    : PlaceholderScreen(QStringLiteral("IndustrialCameraFileUploadScreen"), parent), m_args(args) {}
