#pragma once

#include "engine/method_channel.h"

#include <QCoroTask>
#include <QString>

// Calls |method| on a plugin's channel through the engine's messenger.
QCoro::Task<tavrel::MethodReply> invokeMethod(const QString& channel, const QString& method,
                                              const nlohmann::json& args);
