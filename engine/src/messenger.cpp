/*
 * Hands each message to its channel's handler and carries the answer back through a heap record
 * that send() makes and respond() frees.
 */
#include "messenger.h"

namespace {

struct PendingReply {
    TavrelBinaryReply reply;
    void* userData;
};

} // namespace

bool Messenger::send(const std::string& channel, const uint8_t* message, size_t size,
                     TavrelBinaryReply reply, void* userData) {
    const auto it = m_handlers.find(channel);
    if (it == m_handlers.end()) {
        if (reply)
            reply(nullptr, 0, userData);
        return false;
    }
    // The handler answers through respond(), now or later.
    auto* pending = new PendingReply{reply, userData};
    // Copied, since the handler may call setHandler() for its own channel and so invalidate the
    // iterator.
    const Registration registration = it->second;
    registration.handler(handle(), channel.c_str(), message, size,
                         reinterpret_cast<TavrelMessageResponseRef>(pending),
                         registration.userData);
    // True says a handler ran, not that it has answered.
    return true;
}

// Takes one call per response: the record is gone afterwards, even when the sender gave no reply
// callback.
void Messenger::respond(TavrelMessageResponseRef response, const uint8_t* data, size_t size) {
    auto* pending = reinterpret_cast<PendingReply*>(response);
    if (pending->reply)
        pending->reply(data, size, pending->userData);
    delete pending;
}

void Messenger::setHandler(const std::string& channel, TavrelMessageHandler handler,
                           void* userData) {
    if (handler)
        m_handlers[channel] = {handler, userData};
    else
        m_handlers.erase(channel);
}
