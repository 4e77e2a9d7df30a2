#pragma once

#include "core/wrapper/img_check_response_wrapper.h"

#include "views/placeholder_screen.h"

class UserDetailsScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit UserDetailsScreen(const ImgCheckResponseWrapper& product, QWidget* parent = nullptr);

    const ImgCheckResponseWrapper& product() const { return m_product; }

private:
    ImgCheckResponseWrapper m_product;
};
