/*
 * Holds at most one handler per channel name, and passes itself through the C interface as its own
 * address, so a handle is good only while the object lives.
 */
#pragma once

#include "engine/embedder.h"

#include <map>
#include <string>

// Routes binary messages between the application and plugins by channel name.
class Messenger {
public:
    // With no handler, a given reply is called with null and size 0 before this returns false.
    bool send(const std::string& channel, const uint8_t* message, size_t size,
              TavrelBinaryReply reply, void* userData);
    void respond(TavrelMessageResponseRef response, const uint8_t* data, size_t size);
    void setHandler(const std::string& channel, TavrelMessageHandler handler, void* userData);

    TavrelMessengerRef handle() { return reinterpret_cast<TavrelMessengerRef>(this); }
    static Messenger* from(TavrelMessengerRef ref) { return reinterpret_cast<Messenger*>(ref); }

private:
    struct Registration {
        TavrelMessageHandler handler;
        void* userData;
    };
    std::map<std::string, Registration> m_handlers;
};
