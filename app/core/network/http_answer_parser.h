#pragma once

#include "core/network/http_body_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

// Reads one HTTP/1.1 answer as its bytes arrive (RFC 9112): interim 1xx answers are passed
// over, and the body is delimited by its length, by chunks or by the end of the connection.
// The body is held only up to its limit; a longer one, announced or arriving, stops the
// reading at once. Given a body reader, the body of a final answer with a status of 200 to 299
// goes to it as it arrives and is not held at all (the limit still counts its bytes).
class HttpAnswerParser {
public:
    // refused: the body reader refused the body; headTooLarge: the status line, the headers
    // or the trailers run past kMaxHeadBytes.
    enum class State { reading, complete, malformed, tooLarge, truncated, refused, headTooLarge };

    explicit HttpAnswerParser(qint64 maxBodyBytes, HttpBodyReader* bodyReader = nullptr);

    // Takes the next bytes from the connection. Bytes after a complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection ended: a body read to its end is complete, anything else cut short.
    State finish();

    State state() const { return m_state; }
    // Set once the final answer's status line and headers arrived.
    std::optional<int> statusCode() const { return m_statusCode; }
    // The value of the header |name| (in lower case), empty when it is absent.
    QByteArray header(QByteArrayView name) const;
    // The body as held: empty when it went to the body reader.
    const QByteArray& body() const { return m_body; }
    qint64 bodyBytes() const { return m_bodyBytes; }
    // The body went to the body reader.
    bool bodyWasRead() const { return m_readingBody; }

    // application/json or a +json type: the answers read as JSON.
    static bool isJsonContentType(const QByteArray& contentType);

    // Answers with a larger head than this are refused.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

private:
    enum class Stage {
        statusLine,
        headers,
        lengthBody,
        chunkSize,
        chunkData,
        chunkEnd,
        trailers,
        bodyToClose,
        done
    };

    bool step();
    std::optional<QByteArray> takeLine();
    bool readStatusLine(const QByteArray& line);
    bool readHeader(const QByteArray& line);
    bool startBody();
    bool readChunkSize(const QByteArray& line);
    bool appendBody(QByteArrayView bytes);
    void fail(State state);

    qint64 m_maxBodyBytes;
    HttpBodyReader* m_bodyReader;
    bool m_readingBody = false;
    qint64 m_bodyBytes = 0;
    State m_state = State::reading;
    Stage m_stage = Stage::statusLine;
    QByteArray m_pending;
    // Bytes of m_pending already read in this piece.
    qsizetype m_read = 0;
    qsizetype m_headBytes = 0;
    int m_status = 0;
    std::optional<int> m_statusCode;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    qint64 m_remaining = 0;
    QByteArray m_body;
};
