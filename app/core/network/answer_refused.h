#pragma once

#include <stdexcept>
#include <string>

// An answer the program will not read further, named for the request log: "answer refused:
// not Base64", "answer refused: header too large". Its request fails as an answer that is
// not what the service should send.
class AnswerRefused : public std::runtime_error {
public:
    explicit AnswerRefused(const std::string& cause)
        : std::runtime_error("answer refused: " + cause) {}
};
