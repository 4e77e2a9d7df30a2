#pragma once

#include <QByteArrayView>

#include <string>

class HttpAnswerParser;

// Reads the body of an answer with a status of 200 to 299 as it arrives, in place of the
// body's being held whole (a capture answer is megabytes of one JSON text).
class HttpBodyReader {
public:
    virtual ~HttpBodyReader() = default;
    // The next bytes of the body; |answer| has the head. False refuses the rest of the answer:
    // the connection closes at once.
    virtual bool read(const HttpAnswerParser& answer, QByteArrayView bytes) = 0;
    // Why read() refused, for the request log ("not JSON", "not Base64").
    virtual std::string refusal() const = 0;
    // The whole body was read. Throws what a decoder of the answer throws.
    virtual void end(const HttpAnswerParser& answer) = 0;
};
