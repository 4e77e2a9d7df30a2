#pragma once

#include "core/wrapper/single_file_upload_args.h"

#include "views/placeholder_screen.h"

class IndustrialCameraFileUploadScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit IndustrialCameraFileUploadScreen(const SingleFileUploadArgs& args,
                                              QWidget* parent = nullptr);

    const SingleFileUploadArgs& args() const { return m_args; }

private:
    SingleFileUploadArgs m_args;
};
