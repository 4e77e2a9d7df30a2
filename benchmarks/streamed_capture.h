#pragma once

#include "core/capture/captured_photo.h"
#include "core/network/http_client.h"

#include <QCoroTask>
#include <QLabel>
#include <QString>

#include <optional>

// The capture as the camera screen makes it (NetworkRepository::getCameraImageApi: the answer read
// as it arrives, the JPEG decoded meanwhile), without the main client's connectivity check,
// and its preview set on |shown|; nothing for an answer refused as malformed or too large.
// Throws std::runtime_error for any other answer that brings no photograph.
QCoro::Task<std::optional<CapturedPhoto>> captureAndShow(HttpClient& client, QString captureUrl,
                                                         QLabel& shown);
