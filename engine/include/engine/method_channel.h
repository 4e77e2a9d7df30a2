// Method calls over a messenger channel, encoded as JSON. Used by the application and by
// the native plugin halves alike; needs nothing but the C interface.
#ifndef TAVREL_ENGINE_METHOD_CHANNEL_H
#define TAVREL_ENGINE_METHOD_CHANNEL_H

#include "engine/embedder.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tavrel {

// The outcome of one method call: a result, or an error with a code and a message.
struct MethodReply {
    // Selects the valid half: |result| when true, the two error fields when false.
    bool ok = false;
    nlohmann::json result;
    std::string errorCode;
    std::string errorMessage;

    static MethodReply success(nlohmann::json value) { return {true, std::move(value), {}, {}}; }
    static MethodReply failure(std::string code, std::string message) {
        return {false, nullptr, std::move(code), std::move(message)};
    }

    // Gives {"result": ...} or {"error": {"code": ..., "message": ...}}, the two shapes decode()
    // recognises. A null result still writes its key, so a call without a value comes back as a
    // success.
    nlohmann::json encode() const {
        if (ok)
            return {{"result", result}};
        return {{"error", {{"code", errorCode}, {"message", errorMessage}}}};
    }

    static MethodReply decode(const uint8_t* data, size_t size) {
        // The messenger answers with (NULL, 0) when the channel has no handler; that becomes an
        // ordinary error reply here.
        if (data == nullptr || size == 0)
            return failure("missing_plugin", "no handler is registered on this channel");
        // With exceptions turned off, unparsable bytes give a discarded value, which is not an
        // object and so falls through to "malformed_reply".
        const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
        if (json.is_object() && json.contains("result"))
            return success(json["result"]);
        if (json.is_object() && json.contains("error") && json["error"].is_object()) {
            const auto& error = json["error"];
            // An error object without a code gets the code "error", one without a message an empty
            // text.
            return failure(error.value("code", "error"), error.value("message", ""));
        }
        return failure("malformed_reply", "the reply is not a method reply");
    }
};

class MethodChannel {
public:
    using Respond = std::function<void(const MethodReply&)>;
    using Handler =
        std::function<void(const std::string& method, const nlohmann::json& args, Respond respond)>;

    MethodChannel(TavrelMessengerRef messenger, std::string name)
        : m_messenger(messenger), m_name(std::move(name)) {}
    // The messenger holds a raw pointer to this object's handler, so a registration has exactly
    // one owner. Deleting the copies also rules out moves.
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;
    ~MethodChannel() {
        // Unregisters before |m_handler| is freed, as the messenger would otherwise call through a
        // dangling pointer. A channel that only invokes methods has no handler and leaves another
        // object's registration under the same name alone.
        if (m_handler)
            TavrelMessengerSetHandler(m_messenger, m_name.c_str(), nullptr, nullptr);
    }

    const std::string& name() const { return m_name; }

    void setMethodCallHandler(Handler handler) {
        // On the heap the handler has a fixed address, which travels through the C interface as
        // user data and comes back in dispatch().
        m_handler = std::make_unique<Handler>(std::move(handler));
        TavrelMessengerSetHandler(m_messenger, m_name.c_str(), &MethodChannel::dispatch,
                                  m_handler.get());
    }

    // |onReply| is called exactly once, possibly before this returns.
    void invokeMethod(const std::string& method, const nlohmann::json& args,
                      std::function<void(const MethodReply&)> onReply) const {
        const std::string message = nlohmann::json{{"method", method}, {"args", args}}.dump();
        // A C callback cannot carry captures, so the function travels as a raw pointer and the
        // reply callback takes ownership back. This relies on the messenger replying exactly once:
        // no reply would leak it, a second would use freed memory. The channel itself is not
        // referenced, so it may be gone by then.
        auto* pending = new std::function<void(const MethodReply&)>(std::move(onReply));
        TavrelMessengerSend(
            m_messenger, m_name.c_str(), reinterpret_cast<const uint8_t*>(message.data()),
            message.size(),
            [](const uint8_t* data, size_t size, void* userData) {
                std::unique_ptr<std::function<void(const MethodReply&)>> callback(
                    static_cast<std::function<void(const MethodReply&)>*>(userData));
                (*callback)(MethodReply::decode(data, size));
            },
            pending);
    }

private:
    static void dispatch(TavrelMessengerRef messenger, const char*, const uint8_t* message,
                         size_t size, TavrelMessageResponseRef response, void* userData) {
        // Captures plain handles by value, so a handler may keep it and answer after dispatch()
        // has returned. It must be called once per call, since each response handle needs exactly
        // one answer.
        auto respond = [messenger, response](const MethodReply& reply) {
            const std::string encoded = reply.encode().dump();
            TavrelMessengerSendResponse(messenger, response,
                                        reinterpret_cast<const uint8_t*>(encoded.data()),
                                        encoded.size());
        };
        const auto call = nlohmann::json::parse(message, message + size, nullptr, false);
        if (!call.is_object() || !call.contains("method") || !call["method"].is_string()) {
            // Even a malformed message is answered, otherwise its sender would wait for a reply
            // that never comes.
            respond(MethodReply::failure("malformed_call", "the message is not a method call"));
            return;
        }
        const auto& handler = *static_cast<Handler*>(userData);
        // Missing "args" reach the handler as JSON null.
        handler(call["method"].get<std::string>(), call.value("args", nlohmann::json()), respond);
    }

    TavrelMessengerRef m_messenger;
    std::string m_name;
    std::unique_ptr<Handler> m_handler;
};

} // namespace tavrel

#endif
