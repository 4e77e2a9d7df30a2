// The list envelope on any JSON, with the elements the program reads through it.
#include "answer_json.h"
#include "core/wrapper/api_list_response.h"
#include "core/wrapper/json_type_error.h"
#include "core/wrapper/product_questions_wrapper.h"
#include "core/wrapper/supplies_per_supply_response_wrapper.h"

#include <cstdlib>

namespace {

template <typename Record> void read(const nlohmann::ordered_json& json) {
    try {
        const auto response = ApiListResponse<Record>::fromJson(json, Record::fromJson);
        // Every element of the array is read, in its order.
        if (response.data.size() != json["data"].size())
            std::abort();
        for (std::size_t i = 0; i < response.data.size(); ++i) {
            if (!(response.data[i] == Record::fromJson(json["data"][i])))
                std::abort();
        }
    } catch (const JsonTypeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = answerJson(data, size);
    if (!json)
        return 0;
    read<ProductQuestionsWrapper>(*json);
    read<SuppliesPerSupplyResponseWrapper>(*json);
    return 0;
}
