// The one-object envelope on any JSON, with the payloads the program reads through it.
#include "answer_json.h"
#include "core/wrapper/api_obj_response.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "core/wrapper/json_type_error.h"
#include "core/wrapper/user_res_wrapper.h"

#include <cstdlib>

namespace {

template <typename Record> void read(const nlohmann::ordered_json& json) {
    try {
        const auto response = ApiObjResponse<Record>::fromJson(json, Record::fromJson);
        // A payload only comes from a non-empty "data" object.
        const auto* data = json.contains("data") ? &json["data"] : nullptr;
        if (response.data && !(data && data->is_object() && !data->empty()))
            std::abort();
    } catch (const JsonTypeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = answerJson(data, size);
    if (!json)
        return 0;
    read<UserResWrapper>(*json);
    read<ImgCheckResponseWrapper>(*json);
    return 0;
}
