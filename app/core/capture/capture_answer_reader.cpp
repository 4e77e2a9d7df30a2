#include "core/capture/capture_answer_reader.h"

#include "core/capture/photo_byte_stream.h"
#include "core/network/answer_refused.h"
#include "core/network/http_answer_parser.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"
#include "core/wrapper/json_fields.h"
#include "core/wrapper/json_text.h"
#include "core/wrapper/json_type_error.h"

#include <array>

namespace {

using Json = nlohmann::ordered_json;
using Kind = Json::value_t;

// Decoded bytes reach the stream in pieces of about this size: one lock each.
constexpr qsizetype kPhotoPiece = 256 * 1024;
// Enough of a key to tell the record's three apart.
constexpr qsizetype kKeyBytes = 8;
// The refusal of a photograph's text, told apart from the JSON text's.
constexpr char kNotBase64[] = "not Base64";

// Bytes that go into a string as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

bool isWhitespace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CaptureAnswerReader::CaptureAnswerReader(PhotoByteStream& photo) : m_photo(photo) {}

bool CaptureAnswerReader::read(const HttpAnswerParser& answer, QByteArrayView bytes) {
    // Any other answer is read as one text, which is no record (see end).
    if (!HttpAnswerParser::isJsonContentType(answer.header("content-type")))
        return true;
    // The request asked for the answer uncompressed; nothing here could read it otherwise.
    const QByteArray coding = answer.header("content-encoding").toLower();
    if (!coding.isEmpty() && coding != "identity")
        return fail("a compressed answer");
    // The photograph is at most three quarters of what is left of an answer of known length.
    const QByteArray length = answer.header("content-length");
    m_expectedPhotoBytes =
        length.isEmpty() ? 0 : (length.toLongLong() - answer.bodyBytes() + bytes.size()) / 4 * 3;
    return feed(bytes);
}

std::string CaptureAnswerReader::refusal() const {
    return m_failure == kNotBase64 ? kNotBase64 : "not JSON";
}

void CaptureAnswerReader::end(const HttpAnswerParser& answer) {
    if (!HttpAnswerParser::isJsonContentType(answer.header("content-type")))
        json_fields::requireObject(Json(Kind::string));
    finish();
}

bool CaptureAnswerReader::feed(QByteArrayView text) {
    if (m_failure)
        return false;
    m_started = m_started || !text.isEmpty();
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at != end)
        if (!step(at, end))
            return false;
    m_offset += text.size();
    flushPhoto();
    return true;
}

void CaptureAnswerReader::finish() {
    if (!m_failure && !m_started)
        json_fields::requireObject(Json()); // an empty body is no value at all
    if (!m_failure && m_token == Token::number && m_open.empty())
        numberDone();
    if (!m_failure && (m_token != Token::none || m_expect != Expect::done))
        fail("the text ends inside its value");
    if (m_failure == kNotBase64)
        throw AnswerRefused(kNotBase64);
    if (m_failure)
        throw Json::parse_error::create(101, static_cast<std::size_t>(m_offset), m_failure,
                                        nullptr);
    flushPhoto();
    if (*m_root != Kind::object)
        json_fields::requireObject(Json(*m_root));
    // The record's own reader judges the members' types, in its order.
    Json record = Json::object();
    if (m_pathKind)
        record["path"] = Json(*m_pathKind);
    if (m_successKind)
        record["success"] =
            *m_successKind == Kind::boolean ? Json(m_successIsTrue) : Json(*m_successKind);
    if (m_messageKind)
        record["message"] =
            *m_messageKind == Kind::string ? Json(std::move(m_messageText)) : Json(*m_messageKind);
    GetCameraImgResWrapper read;
    try {
        read = GetCameraImgResWrapper::fromJson(std::move(record));
    } catch (const JsonTypeError&) {
        m_photo.discard();
        throw;
    }
    m_success = read.success;
    m_message = std::move(read.message);
    m_path = read.path ? Path::photo : Path::unset;
    if (m_path != Path::photo)
        m_photo.discard();
}

// One byte or one run of a string: false when the text cannot be JSON.
bool CaptureAnswerReader::step(const unsigned char*& at, const unsigned char* end) {
    if (!m_bomChecked) {
        // A UTF-8 byte order mark is passed over, as JsonText does.
        static constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
        if (*at == kBom[m_bomBytes]) {
            ++at;
            m_bomChecked = ++m_bomBytes == 3;
            return true;
        }
        if (m_bomBytes > 0)
            return fail("a broken byte order mark");
        m_bomChecked = true;
    }
    switch (m_token) {
    case Token::string:
        return string(at, end);
    case Token::literal:
        if (*at != static_cast<unsigned char>(*m_literal))
            return fail("a misspelt literal");
        ++at;
        if (*++m_literal != '\0')
            return true;
        m_token = Token::none;
        return valueDone();
    case Token::number:
        if (isNumberCharacter(*at)) {
            if (static_cast<qsizetype>(m_number.size()) >= kMaxNumberBytes)
                return fail("a number too long");
            m_number += static_cast<char>(*at++);
            return true;
        }
        // The byte after the number is read below.
        if (!numberDone())
            return false;
        break;
    case Token::none:
        break;
    }
    const unsigned char c = *at++;
    if (isWhitespace(c))
        return true;
    switch (m_expect) {
    case Expect::done:
        return fail("text after the value");
    case Expect::valueOrEnd:
        if (c == ']') {
            m_open.pop_back();
            return valueDone();
        }
        return startValue(c);
    case Expect::value:
        return startValue(c);
    case Expect::keyOrEnd:
        if (c == '}') {
            m_open.pop_back();
            return valueDone();
        }
        [[fallthrough]];
    case Expect::key:
        if (c != '"')
            return fail("a key that is not a string");
        m_token = Token::string;
        m_role = StringRole::key;
        m_key.clear();
        m_keyLong = false;
        return true;
    case Expect::colon:
        if (c != ':')
            return fail("a missing colon");
        m_expect = Expect::value;
        return true;
    case Expect::commaOrEnd: {
        const bool inObject = m_open.back() == '{';
        if (c == ',') {
            m_expect = inObject ? Expect::key : Expect::value;
            return true;
        }
        if (c != (inObject ? '}' : ']'))
            return fail("a missing comma");
        m_open.pop_back();
        return valueDone();
    }
    }
    return fail("an unexpected character");
}

bool CaptureAnswerReader::startValue(unsigned char c) {
    Kind kind{};
    switch (c) {
    case '{':
    case '[':
        kind = c == '{' ? Kind::object : Kind::array;
        break;
    case '"':
        kind = Kind::string;
        break;
    case 't':
    case 'f':
        kind = Kind::boolean;
        break;
    case 'n':
        kind = Kind::null;
        break;
    default:
        if (c != '-' && (c < '0' || c > '9'))
            return fail("not a value");
        kind = Kind::number_float;
        break;
    }
    if (m_open.empty())
        m_root = kind;
    else if (inRecord())
        memberValue(kind, c == 't');
    switch (kind) {
    case Kind::object:
    case Kind::array:
        if (static_cast<int>(m_open.size()) >= JsonText::kMaxDepth)
            return fail("nesting too deep");
        m_open.push_back(static_cast<char>(c));
        m_expect = kind == Kind::object ? Expect::keyOrEnd : Expect::valueOrEnd;
        return true;
    case Kind::string:
        m_token = Token::string;
        m_role = !inRecord()                   ? StringRole::other
                 : m_member == Member::path    ? StringRole::path
                 : m_member == Member::message ? StringRole::message
                                               : StringRole::other;
        return true;
    case Kind::boolean:
    case Kind::null:
        m_token = Token::literal;
        m_literal = c == 't' ? "rue" : c == 'f' ? "alse" : "ull";
        return true;
    default:
        m_token = Token::number;
        m_number.assign(1, static_cast<char>(c));
        return true;
    }
}

bool CaptureAnswerReader::valueDone() {
    m_expect = m_open.empty() ? Expect::done : Expect::commaOrEnd;
    return true;
}

// A member of the record starts; its last value is the one that counts.
void CaptureAnswerReader::memberValue(Kind kind, bool isTrue) {
    switch (m_member) {
    case Member::path:
        m_pathKind = kind;
        m_base64 = Base64Decoder();
        m_decoded.resize(0);
        if (kind == Kind::string)
            m_photo.restart(std::max<qint64>(m_expectedPhotoBytes, 0));
        else
            m_photo.discard();
        break;
    case Member::success:
        m_successKind = kind;
        m_successIsTrue = isTrue;
        break;
    case Member::message:
        m_messageKind = kind;
        m_messageText.clear();
        break;
    case Member::other:
        break;
    }
}

bool CaptureAnswerReader::string(const unsigned char*& at, const unsigned char* end) {
    if (m_escape != Escape::none)
        return escape(*at++);
    if (m_utf8Left > 0) {
        const unsigned char c = *at++;
        if (c < m_utf8Low || c > m_utf8High)
            return fail("ill-formed UTF-8 in a string");
        m_utf8Low = 0x80;
        m_utf8High = 0xBF;
        --m_utf8Left;
        return text(QByteArrayView(reinterpret_cast<const char*>(&c), 1));
    }
    // Plain characters, nearly all of a photograph's text, go on in runs.
    const unsigned char* run = at;
    while (at != end && kPlainInString[*at])
        ++at;
    if (at != run && !text(QByteArrayView(reinterpret_cast<const char*>(run), at - run)))
        return false;
    if (at == end)
        return true;
    const unsigned char c = *at++;
    if (c == '"')
        return stringDone();
    if (c == '\\') {
        m_escape = Escape::backslash;
        return true;
    }
    if (c < 0x20)
        return fail("a control character in a string");
    // The lead byte of a UTF-8 sequence, and the range its next byte must fall in (no
    // overlong forms, no surrogates, nothing beyond U+10FFFF).
    if (c >= 0xC2 && c <= 0xDF) {
        m_utf8Left = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        m_utf8Left = 2;
        m_utf8Low = c == 0xE0 ? 0xA0 : 0x80;
        m_utf8High = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        m_utf8Left = 3;
        m_utf8Low = c == 0xF0 ? 0x90 : 0x80;
        m_utf8High = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return fail("ill-formed UTF-8 in a string");
    }
    return text(QByteArrayView(reinterpret_cast<const char*>(&c), 1));
}

bool CaptureAnswerReader::escape(unsigned char c) {
    switch (m_escape) {
    case Escape::backslash: {
        static constexpr char kFrom[] = "\"\\/bfnrt";
        static constexpr char kTo[] = "\"\\/\b\f\n\r\t";
        if (c == 'u') {
            m_escape = Escape::hex;
            m_hex = 0;
            m_hexDigits = 0;
            return true;
        }
        for (int i = 0; kFrom[i] != '\0'; ++i) {
            if (c == static_cast<unsigned char>(kFrom[i])) {
                m_escape = Escape::none;
                return text(QByteArrayView(&kTo[i], 1));
            }
        }
        return fail("an unknown escape");
    }
    case Escape::hex:
    case Escape::lowHex: {
        const int digit = hexValue(c);
        if (digit < 0)
            return fail("an escape without four hex digits");
        m_hex = m_hex * 16 + static_cast<char32_t>(digit);
        if (++m_hexDigits < 4)
            return true;
        const bool low = m_hex >= 0xDC00 && m_hex <= 0xDFFF;
        if (m_escape == Escape::lowHex) {
            if (!low)
                return fail("a lone surrogate");
            m_escape = Escape::none;
            return codePoint(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (m_hex - 0xDC00));
        }
        if (m_hex >= 0xD800 && m_hex <= 0xDBFF) {
            m_highSurrogate = m_hex;
            m_escape = Escape::lowBackslash;
            return true;
        }
        if (low)
            return fail("a lone surrogate");
        m_escape = Escape::none;
        return codePoint(m_hex);
    }
    case Escape::lowBackslash:
        if (c != '\\')
            return fail("a lone surrogate");
        m_escape = Escape::lowU;
        return true;
    case Escape::lowU:
        if (c != 'u')
            return fail("a lone surrogate");
        m_escape = Escape::lowHex;
        m_hex = 0;
        m_hexDigits = 0;
        return true;
    case Escape::none:
        break;
    }
    return fail("an unknown escape");
}

bool CaptureAnswerReader::codePoint(char32_t value) {
    char bytes[4];
    qsizetype count = 0;
    if (value < 0x80) {
        bytes[count++] = static_cast<char>(value);
    } else if (value < 0x800) {
        bytes[count++] = static_cast<char>(0xC0 | value >> 6);
        bytes[count++] = static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        bytes[count++] = static_cast<char>(0xE0 | value >> 12);
        bytes[count++] = static_cast<char>(0x80 | (value >> 6 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (value & 0x3F));
    } else {
        bytes[count++] = static_cast<char>(0xF0 | value >> 18);
        bytes[count++] = static_cast<char>(0x80 | (value >> 12 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (value >> 6 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (value & 0x3F));
    }
    return text(QByteArrayView(bytes, count));
}

// Characters of the string, escapes resolved, go where the string's role says.
bool CaptureAnswerReader::text(QByteArrayView characters) {
    switch (m_role) {
    case StringRole::key:
        if (m_key.size() + characters.size() > kKeyBytes)
            m_keyLong = true;
        else
            m_key.append(characters);
        break;
    case StringRole::path:
        if (!m_base64.append(characters, m_decoded))
            return fail(kNotBase64);
        if (m_decoded.size() >= kPhotoPiece)
            flushPhoto();
        break;
    case StringRole::message:
        m_messageText.append(characters.data(), static_cast<std::size_t>(characters.size()));
        break;
    case StringRole::other:
        break;
    }
    return true;
}

bool CaptureAnswerReader::stringDone() {
    m_token = Token::none;
    if (m_role == StringRole::key) {
        if (inRecord())
            m_member = m_keyLong            ? Member::other
                       : m_key == "path"    ? Member::path
                       : m_key == "success" ? Member::success
                       : m_key == "message" ? Member::message
                                            : Member::other;
        m_expect = Expect::colon;
        return true;
    }
    if (m_role == StringRole::path) {
        if (!m_base64.isComplete())
            return fail(kNotBase64);
        flushPhoto();
    }
    return valueDone();
}

bool CaptureAnswerReader::numberDone() {
    m_token = Token::none;
    // nlohmann's reader judges the number, as JsonText has it do: a number beyond a double
    // is refused.
    if (!Json::accept(m_number))
        return fail("not a number");
    return valueDone();
}

bool CaptureAnswerReader::fail(const char* reason) {
    m_failure = reason;
    m_decoded = QByteArray();
    m_photo.discard();
    return false;
}

void CaptureAnswerReader::flushPhoto() {
    if (m_decoded.isEmpty())
        return;
    m_photo.append(m_decoded);
    m_decoded.resize(0);
}
