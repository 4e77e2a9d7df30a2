/*
 * Converts a product question between JSON and its struct; a missing, null or mistyped field makes
 * the read throw.
 */
#include "core/wrapper/product_questions_wrapper.h"

#include "core/wrapper/json_fields.h"

ProductQuestionsWrapper ProductQuestionsWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    ProductQuestionsWrapper question;
    question.category = json_fields::requiredText(json, "category");
    question.translated = json_fields::requiredText(json, "translated");
    // A real number is accepted and truncated, so 3.9 is read as 3 and written back as 3.
    question.questionNo = json_fields::requiredInteger(json, "question_no");
    return question;
}

nlohmann::ordered_json ProductQuestionsWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["category"] = category;
    json["translated"] = translated;
    json["question_no"] = questionNo;
    return json;
}
