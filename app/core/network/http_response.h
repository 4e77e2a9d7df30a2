#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

// What a server answered: its status (none when no status line arrived), the raw body and the
// body decoded: the JSON value for a JSON answer, else the body as one JSON text.
struct HttpResponse {
    std::optional<int> statusCode;
    QByteArray body;
    nlohmann::ordered_json data;
};
