// The error map of any failure a request can end with: always the three keys, success false,
// and readable by the envelope a screen reads answers with.
#include "answer_json.h"
#include "core/network/http_failure.h"
#include "core/services/network_exceptions.h"
#include "core/wrapper/api_obj_response.h"
#include "core/wrapper/user_res_wrapper.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

using Kind = HttpFailure::Kind;

// Aborts instead of asserting, so a broken expectation stops the fuzzer in release builds too,
// where NDEBUG would remove an assert.
void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A failure of each way a request ends: its connection (every socket error and a few past
    // the last one the type holds), a phase's time-out, or a whole answer outside 200 to 299.
    const int way = input.ConsumeIntegralInRange<int>(0, 2);
    const auto socketError =
        static_cast<QAbstractSocket::SocketError>(input.ConsumeIntegralInRange<int>(-1, 31));
    const auto kind =
        static_cast<Kind>(input.ConsumeIntegralInRange<int>(0, static_cast<int>(Kind::unknown)));
    HttpResponse response;
    if (input.ConsumeBool())
        response.statusCode = input.ConsumeIntegral<int>();
    const bool claimsJson = input.ConsumeBool();
    const std::string body = input.ConsumeRemainingBytesAsString();
    response.body = QByteArray::fromStdString(body);
    const auto json =
        claimsJson ? answerJson(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())
                   : std::nullopt;
    response.data = json ? *json : nlohmann::ordered_json(body);

    const HttpFailure failure =
        way == 0   ? HttpFailure::fromSocket(socketError, QStringLiteral("fuzzed"), {})
        : way == 1 ? HttpFailure(kind, QStringLiteral("fuzzed"))
                   : HttpFailure::badStatus(response);
    const auto map = NetworkExceptions::getDioException(std::make_exception_ptr(failure));
    check(map.is_object() && map.size() == 3);
    check(map.contains("success") && map["success"] == false);
    check(map.contains("message") && map["message"].is_string() &&
          !map["message"].get<std::string>().empty());
    check(map.contains("code") && map["code"].is_number_integer());

    const auto read = ApiObjResponse<UserResWrapper>::fromJson(map, UserResWrapper::fromJson);
    check(!read.success && !read.data && read.message == map["message"].get<std::string>());
    return 0;
}
