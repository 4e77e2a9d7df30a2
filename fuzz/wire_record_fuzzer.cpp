// One wire record's reader on any JSON: it accepts the value or refuses it with JsonTypeError,
// and what it accepts its writer gives back as an equal record. FUZZED_RECORD names the record.
#include FUZZED_RECORD_HEADER

#include "answer_json.h"
#include "core/wrapper/json_type_error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Record = FUZZED_RECORD;
    const auto json = answerJson(data, size);
    if (!json)
        return 0;
    try {
        const Record record = Record::fromJson(*json);
        if (!(Record::fromJson(record.toJson()) == record))
            std::abort();
    } catch (const JsonTypeError&) {
    }
    return 0;
}
