/*
 * Answers three JSON endpoints that are tied together by a session token. Sign-in checks Basic
 * credentials against the workstation data and stores a new random token with the user's id; the
 * other two pass through sessionUser() before they look at the body. Entries are only added to the
 * session map, so a token lasts as long as the service object, and one user may hold several.
 */
#include "classification_service.h"

#include "base64.h"
#include "json_answer.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// Without data the answer still carries an empty "data" object, so clients find the same three
// keys on success and failure.
void answerEnvelope(httplib::Response& response, int status, bool success,
                    const std::string& message, ordered_json data = ordered_json::object()) {
    answerJson(response, status,
               {{"success", success}, {"message", message}, {"data", std::move(data)}});
}

// Turns 24 random bytes into 48 hex digits, high half first: the byte 0xA7 becomes "a7". When
// OpenSSL has no random bytes it throws, rather than issue a token that could be guessed.
std::string newToken() {
    std::array<unsigned char, 24> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for a token");
    }
    std::string token;
    for (const unsigned char byte : bytes) {
        constexpr std::string_view digits = "0123456789abcdef";
        token += digits[byte >> 4];
        token += digits[byte & 0x0F];
    }
    return token;
}

// User name and password of a "Basic" Authorization header (RFC 7617: the name ends at the
// first colon).
std::optional<std::pair<std::string, std::string>>
basicCredentials(const httplib::Request& request) {
    // An absent header reads as empty text, which then fails the scheme test below.
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "Basic ";
    if (!header.starts_with(scheme)) {
        return std::nullopt;
    }
    const auto decoded = Base64::decode(std::string_view(header).substr(scheme.size()));
    if (!decoded) {
        return std::nullopt;
    }
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    // Later colons belong to the password: "user:a:b" gives "user" and "a:b". Either part may be
    // empty.
    return std::pair{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

} // namespace

RequestPipeline::Routes ClassificationService::routes() {
    return {
        {"app/login_auth",
         [this](const auto& request, auto& response) { signIn(request, response); }},
        {"app/ques_trans",
         [this](const auto& request, auto& response) { questionTranslations(request, response); }},
        {"app/image_check_desktop",
         [this](const auto& request, auto& response) { imageCheck(request, response); }},
    };
}

void ClassificationService::signIn(const httplib::Request& request, httplib::Response& response) {
    const auto credentials = basicCredentials(request);
    // Missing, malformed and wrong credentials all end as an empty user and get the same 401, so
    // the answer doesn't tell which it was.
    const auto user =
        credentials ? data_.authenticate(credentials->first, credentials->second) : std::nullopt;
    if (!user) {
        answerEnvelope(response, 401, false, "Invalid user name or password");
        return;
    }
    const std::string token = newToken();
    {
        // Requests may run on several server threads. The lock covers just the insertion, not the
        // building of the answer.
        const std::lock_guard lock(mutex_);
        sessions_[token] = user->id;
    }
    answerEnvelope(response, 200, true, "Login successful",
                   {{"user_id", user->id},
                    {"app_version", user->appVersion},
                    {"warehouse_name", user->warehouseName},
                    {"token", token}});
}

void ClassificationService::questionTranslations(const httplib::Request& request,
                                                 httplib::Response& response) {
    // sessionUser() has already written the 403, so the handler must leave the response alone.
    if (!sessionUser(request, response)) {
        return;
    }
    const auto body = requestObject(request);
    // The order matters: a discarded value has no keys, and [] on a constant object requires the
    // key to exist.
    if (body.is_discarded() || !body.contains("locale") || !body["locale"].is_string()) {
        answerEnvelope(response, 400, false, "Expected a JSON object with the text \"locale\"");
        return;
    }
    const auto questions = data_.questions(body["locale"].get<std::string>());
    // A locale without questions is still a success. Its "data" is an empty array, not the empty
    // object of the envelope, so the type stays the same for the client.
    answerJson(response, 200,
               {{"success", true},
                {"message", questions ? "Questions found" : "No questions for this locale"},
                {"data", questions.value_or(ordered_json::array())}});
}

void ClassificationService::imageCheck(const httplib::Request& request,
                                       httplib::Response& response) {
    const auto userId = sessionUser(request, response);
    if (!userId) {
        return;
    }
    const auto body = requestObject(request);
    if (body.is_discarded() || !body.contains("user_id") || !body["user_id"].is_string()) {
        answerEnvelope(response, 400, false, "Expected a JSON object with the text \"user_id\"");
        return;
    }
    // The id arrives as text and is compared as text: for user 7, "7" matches and "07" does not.
    if (body["user_id"].get<std::string>() != std::to_string(*userId)) {
        answerEnvelope(response, 400, false, "\"user_id\" is not the signed-in user");
        return;
    }
    // Asked for only after the checks have passed, so a refused request does not touch the waiting
    // products.
    const auto product = data_.takeNextProduct(*userId);
    if (!product) {
        // An empty queue is a normal outcome: status 200 with "success" false.
        answerEnvelope(response, 200, false, "No product waiting");
        return;
    }
    answerEnvelope(response, 200, true, "Product found", product->toJson());
}

std::optional<std::int64_t> ClassificationService::sessionUser(const httplib::Request& request,
                                                               httplib::Response& response) {
    // A missing and an unknown token both fall through to the 403 below. The lock ends with this
    // block, before that answer is written.
    if (request.has_header("token")) {
        const std::lock_guard lock(mutex_);
        const auto found = sessions_.find(request.get_header_value("token"));
        if (found != sessions_.end()) {
            return found->second;
        }
    }
    answerEnvelope(response, 403, false, "Session expired");
    return std::nullopt;
}
