#pragma once

#include "core/capture/base64_decoder.h"
#include "core/network/http_body_reader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

class PhotoByteStream;

// Reads the capture service's answer as its bytes arrive, the way JsonText and
// GetCameraImgResWrapper::fromJson read it whole, and decodes the photograph's Base64 text
// ("path") into |photo| on the way: neither the answer's text nor the Base64 text is held.
// The same texts are refused (malformed JSON, ill-formed UTF-8, lone surrogates, nesting
// deeper than JsonText::kMaxDepth, numbers beyond a double), and the record's members are
// judged by the record's own reader: the last of a repeated key counts. A photograph's text
// that is not Base64 (a line break, a character of another alphabet, a cut group) refuses the
// answer as soon as it is seen: no later "path" is waited for.
class CaptureAnswerReader : public HttpBodyReader {
public:
    enum class Path { unset, photo };

    explicit CaptureAnswerReader(PhotoByteStream& photo);

    // The answer's body as the connection delivers it; a body that is not JSON text is read
    // as the text it is, which is not a record.
    bool read(const HttpAnswerParser& answer, QByteArrayView bytes) override;
    void end(const HttpAnswerParser& answer) override;
    std::string refusal() const override;

    // The JSON text in pieces. False once it cannot be JSON; nothing more is read.
    bool feed(QByteArrayView text);
    // The whole text was fed. Throws nlohmann::json::parse_error for text that is not JSON,
    // AnswerRefused for a photograph that is not Base64 and JsonTypeError for a value that is
    // not the record.
    void finish();

    std::optional<bool> success() const { return m_success; }
    const std::optional<std::string>& message() const { return m_message; }
    // With Path::photo the bytes are in the stream (empty for an empty text).
    Path path() const { return m_path; }

    // A number's text longer than this is refused (no number the services send comes close).
    static constexpr qsizetype kMaxNumberBytes = 64 * 1024;

private:
    enum class Expect { value, valueOrEnd, key, keyOrEnd, colon, commaOrEnd, done };
    enum class Token { none, string, literal, number };
    enum class Member { other, path, success, message };
    enum class StringRole { key, path, message, other };
    // Inside a string: plain text, after a backslash, the hex digits of \u, a UTF-8 sequence.
    enum class Escape { none, backslash, hex, lowBackslash, lowU, lowHex };

    bool step(const unsigned char*& at, const unsigned char* end);
    bool startValue(unsigned char c);
    bool valueDone();
    bool string(const unsigned char*& at, const unsigned char* end);
    bool escape(unsigned char c);
    bool codePoint(char32_t value);
    bool text(QByteArrayView characters);
    bool stringDone();
    bool numberDone();
    void memberValue(nlohmann::ordered_json::value_t kind, bool isTrue);
    bool fail(const char* reason);
    void flushPhoto();
    bool inRecord() const { return m_open.size() == 1 && m_open.front() == '{'; }

    PhotoByteStream& m_photo;
    bool m_started = false;
    bool m_bomChecked = false;
    int m_bomBytes = 0;
    qsizetype m_offset = 0;
    const char* m_failure = nullptr;

    Expect m_expect = Expect::value;
    Token m_token = Token::none;
    std::vector<char> m_open;
    std::optional<nlohmann::ordered_json::value_t> m_root;

    // The string being read.
    StringRole m_role = StringRole::other;
    Escape m_escape = Escape::none;
    char32_t m_hex = 0;
    int m_hexDigits = 0;
    char32_t m_highSurrogate = 0;
    int m_utf8Left = 0;
    unsigned char m_utf8Low = 0x80, m_utf8High = 0xBF;
    QByteArray m_key;
    bool m_keyLong = false;
    Member m_member = Member::other;

    // A literal's remaining letters and its kind, a number's text.
    const char* m_literal = nullptr;
    // The value of the last "success" when it is a boolean.
    bool m_successIsTrue = false;
    std::string m_number;

    // The record's members as the last of each key left them.
    std::optional<nlohmann::ordered_json::value_t> m_pathKind, m_successKind, m_messageKind;
    std::optional<bool> m_success;
    std::optional<std::string> m_message;
    std::string m_messageText;
    Path m_path = Path::unset;
    // What the answer's length leaves room for, from the piece being read on; 0 when unknown.
    qint64 m_expectedPhotoBytes = 0;
    Base64Decoder m_base64;
    QByteArray m_decoded;
};
