/*
 * Declares the record of a product question, with its JSON conversions and memberwise equality.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One translated product question.
struct ProductQuestionsWrapper {
    std::string category;
    std::string translated;
    std::int64_t questionNo = 0;

    // Throws JsonTypeError unless all three fields are readable.
    static ProductQuestionsWrapper fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ProductQuestionsWrapper&) const = default;
};
