/*
 * Turns the bytes of an HTTP answer into a status, headers and a body, whatever the size of the
 * pieces they arrive in. feed() adds a piece to m_pending and repeats step(), which takes one line
 * or one run of body bytes according to m_stage and moves m_read past it. startBody() chooses how
 * the body is delimited once the headers end, and appendBody() stores its bytes or hands them to
 * the reader. fail() sets a final state, after which feed() and finish() change nothing.
 */
#include "core/network/http_answer_parser.h"

#include "core/network/http_token.h"

#include <algorithm>

namespace {

bool isDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<qint64> decimal(QByteArrayView text) {
    // Eighteen digits stay below what a qint64 holds, so the sum below cannot overflow; leading
    // zeros count towards the eighteen.
    if (!isDigits(text) || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

std::optional<qint64> hexadecimal(QByteArrayView text) {
    // Fifteen digits keep the value below what a qint64 holds.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

HttpAnswerParser::HttpAnswerParser(qint64 maxBodyBytes, HttpBodyReader* bodyReader)
    : m_maxBodyBytes(maxBodyBytes), m_bodyReader(bodyReader) {}

bool HttpAnswerParser::isJsonContentType(const QByteArray& contentType) {
    // Parameters and case do not matter: "Application/JSON; charset=utf-8" is compared as
    // "application/json".
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type.endsWith("+json");
}

QByteArray HttpAnswerParser::header(QByteArrayView name) const {
    // Names are compared as stored, in lower case, and the first of several headers with the same
    // name is returned.
    for (const auto& [headerName, value] : m_headers)
        if (headerName == name)
            return value;
    return {};
}

HttpAnswerParser::State HttpAnswerParser::feed(QByteArrayView bytes) {
    if (m_state != State::reading)
        return m_state;
    m_pending.append(bytes);
    while (m_state == State::reading && step()) {
    }
    // Read bytes are dropped once per piece, not once per line: many short lines (tiny chunks)
    // in one piece would otherwise move the rest of the piece each time.
    m_pending.remove(0, m_read);
    m_read = 0;
    return m_state;
}

HttpAnswerParser::State HttpAnswerParser::finish() {
    if (m_state != State::reading)
        return m_state;
    // Only a body without an announced end is completed by the close; 7 bytes of an announced 10
    // are truncated.
    if (m_stage == Stage::bodyToClose) {
        m_stage = Stage::done;
        m_state = State::complete;
    } else {
        fail(State::truncated);
    }
    return m_state;
}

// One step of the reading; false when it needs more bytes.
bool HttpAnswerParser::step() {
    switch (m_stage) {
    case Stage::statusLine:
    case Stage::headers:
    case Stage::chunkSize:
    case Stage::chunkEnd:
    case Stage::trailers: {
        const std::optional<QByteArray> line = takeLine();
        // No line means either that more bytes are needed or that takeLine() has failed the
        // answer; both stop the loop in feed().
        if (!line)
            return false;
        if (m_stage == Stage::statusLine) {
            if (!readStatusLine(*line))
                fail(State::malformed);
        } else if (m_stage == Stage::headers) {
            if (!readHeader(*line))
                fail(State::malformed);
        } else if (m_stage == Stage::chunkSize) {
            if (!readChunkSize(*line))
                fail(State::malformed);
        } else if (m_stage == Stage::chunkEnd) {
            // A chunk's data is followed by a bare line end, so text here means that its size and
            // its data disagree.
            if (!line->isEmpty())
                fail(State::malformed);
            m_stage = Stage::chunkSize;
        } else if (line->isEmpty()) {
            m_stage = Stage::done;
            m_state = State::complete;
        }
        return true;
    }
    case Stage::lengthBody:
    case Stage::chunkData: {
        const QByteArrayView unread = QByteArrayView(m_pending).sliced(m_read);
        if (unread.isEmpty())
            return false;
        // The piece may end inside the body or run past it: of a 5-byte chunk with 3 bytes here, 3
        // are taken and 2 remain; with 9 bytes here, the other 4 are left for the next steps.
        const qsizetype count =
            static_cast<qsizetype>(std::min<qint64>(m_remaining, unread.size()));
        // On failure fail() has emptied m_pending and reset m_read, so m_read must not be advanced
        // afterwards.
        if (!appendBody(unread.first(count)))
            return false;
        m_read += count;
        m_remaining -= count;
        if (m_remaining == 0) {
            if (m_stage == Stage::chunkData) {
                m_stage = Stage::chunkEnd;
            } else {
                m_stage = Stage::done;
                m_state = State::complete;
            }
        }
        return true;
    }
    case Stage::bodyToClose:
        if (m_read < m_pending.size())
            appendBody(QByteArrayView(m_pending).sliced(m_read));
        m_read = m_pending.size();
        return false;
    case Stage::done:
        break;
    }
    return false;
}

// The next line without its end (CRLF, or a bare LF as RFC 9112 allows readers to take).
// A head (with the trailers) or a chunk line that grows past the limit is malformed.
std::optional<QByteArray> HttpAnswerParser::takeLine() {
    const qsizetype end = m_pending.indexOf('\n', m_read);
    const bool inHead =
        m_stage == Stage::statusLine || m_stage == Stage::headers || m_stage == Stage::trailers;
    if (end < 0) {
        // An unfinished line counts too, so a sender that never ends its line cannot make
        // m_pending grow without limit. Head lines share one budget; a chunk line is measured
        // alone.
        if ((inHead ? m_headBytes : 0) + m_pending.size() - m_read > kMaxHeadBytes)
            fail(inHead ? State::headTooLarge : State::malformed);
        return std::nullopt;
    }
    if (inHead) {
        // The line end is counted as well. The sum is not reset after an interim answer, so a long
        // series of them also reaches the limit.
        m_headBytes += end + 1 - m_read;
        if (m_headBytes > kMaxHeadBytes) {
            fail(State::headTooLarge);
            return std::nullopt;
        }
    }
    QByteArray line = m_pending.sliced(m_read, end - m_read);
    m_read = end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool HttpAnswerParser::readStatusLine(const QByteArray& line) {
    // HTTP-version SP 3DIGIT SP [reason]; some servers leave out the space after the code.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ')
        return false;
    // "HTTP/1.1" fills positions 0 to 7, the space is at 8 and the code at 9 to 11; the shortest
    // line accepted is therefore 12 characters long.
    const QByteArrayView code = QByteArrayView(line).sliced(9, 3);
    if (!isDigits(code) || (line.size() > 12 && line[12] != ' '))
        return false;
    m_status = static_cast<int>(*decimal(code));
    if (m_status < 100)
        return false;
    // Headers of an interim answer must not mix with those of the final one.
    m_headers.clear();
    m_stage = Stage::headers;
    return true;
}

bool HttpAnswerParser::readHeader(const QByteArray& line) {
    if (line.isEmpty())
        return startBody();
    const qsizetype colon = line.indexOf(':');
    // A line folded onto the one before has no name; RFC 9112 lets a reader refuse it.
    if (colon <= 0 || !isHttpToken(QByteArrayView(line).first(colon)))
        return false;
    // Only the first colon separates, so a value may contain others.
    m_headers.append({line.first(colon).toLower(), line.sliced(colon + 1).trimmed()});
    return true;
}

// The head is complete: an interim answer starts the next one; the final one's body length
// is decided as RFC 9112 section 6.3 says.
bool HttpAnswerParser::startBody() {
    if (m_status == 101)
        return false; // nothing here asks for a protocol switch
    if (m_status < 200) {
        m_stage = Stage::statusLine;
        return true;
    }
    m_statusCode = m_status;
    // Set before the answers without a body return: a 204 with a reader still counts as read, and
    // HttpClient::send() calls end() on a reader that was given no bytes.
    m_readingBody = m_bodyReader && m_status < 300;
    if (m_status == 204 || m_status == 304) {
        m_stage = Stage::done;
        m_state = State::complete;
        return true;
    }
    // Looked at before the length, so a Content-Length beside a transfer encoding has no effect.
    const QByteArray transferEncoding = header("transfer-encoding").toLower();
    if (!transferEncoding.isEmpty()) {
        m_stage = transferEncoding.split(',').last().trimmed() == "chunked" ? Stage::chunkSize
                                                                            : Stage::bodyToClose;
        return true;
    }
    std::optional<qint64> length;
    for (const auto& [name, value] : m_headers) {
        if (name != "content-length")
            continue;
        const std::optional<qint64> announced = decimal(value);
        // Repeated lengths must agree: 5 and 5 are taken as 5, while 5 and 6 make the answer
        // malformed.
        if (!announced || (length && *length != *announced))
            return false;
        length = announced;
    }
    if (!length) {
        m_stage = Stage::bodyToClose;
        return true;
    }
    if (*length > m_maxBodyBytes) {
        // Returns true although it failed: on false, step() would replace tooLarge with malformed.
        // readChunkSize() does the same.
        fail(State::tooLarge);
        return true;
    }
    m_remaining = *length;
    m_stage = m_remaining > 0 ? Stage::lengthBody : Stage::done;
    if (m_remaining == 0)
        m_state = State::complete;
    return true;
}

bool HttpAnswerParser::readChunkSize(const QByteArray& line) {
    const qsizetype extension = line.indexOf(';');
    const std::optional<qint64> size =
        hexadecimal(QByteArrayView(line).first(extension < 0 ? line.size() : extension).trimmed());
    if (!size)
        return false;
    // Subtracting keeps the comparison from overflowing on a huge size. With a limit of 100 and 90
    // bytes read, a chunk of 10 is taken and one of 11 is refused before its data arrives.
    if (*size > m_maxBodyBytes - m_bodyBytes) {
        fail(State::tooLarge);
        return true;
    }
    m_remaining = *size;
    // A chunk of size 0 is the last; the trailer lines after it are skipped up to an empty one.
    m_stage = *size > 0 ? Stage::chunkData : Stage::trailers;
    return true;
}

bool HttpAnswerParser::appendBody(QByteArrayView bytes) {
    if (bytes.size() > m_maxBodyBytes - m_bodyBytes) {
        fail(State::tooLarge);
        return false;
    }
    // Counted before the reader sees the bytes, so the limit holds for a body that is not stored.
    m_bodyBytes += bytes.size();
    if (!m_readingBody) {
        m_body.append(bytes);
        return true;
    }
    if (m_bodyReader->read(*this, bytes))
        return true;
    fail(State::refused);
    return false;
}

void HttpAnswerParser::fail(State state) {
    m_state = state;
    m_stage = Stage::done;
    // Views into m_pending end here, so a caller that holds one must not use it after a failure.
    m_pending.clear();
    m_read = 0;
}
