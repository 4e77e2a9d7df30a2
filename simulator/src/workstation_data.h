#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct WorkstationUser {
    std::string name;
    std::string password;
    std::int64_t id = 0;
    std::string warehouseName;
    std::string appVersion;
};

// A product waiting to be photographed, in the form the image check answers with.
struct WaitingProduct {
    std::string ovp;
    std::string articleNumber;
    std::string brandName;
    std::string lagerNumber;

    // Throws std::invalid_argument unless all four keys hold text.
    static WaitingProduct fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;
};

// The operators, the queue of products waiting for each of them and the translated product
// questions, read from users.json, products.json and questions.json in the data folder; a
// missing file is first written with demo content.
class WorkstationData {
public:
    // Throws std::runtime_error naming the file that cannot be read or written.
    explicit WorkstationData(const std::filesystem::path& dir);

    std::optional<WorkstationUser> authenticate(const std::string& name,
                                                const std::string& password) const;
    const WorkstationUser& firstUser() const { return users_.front(); }
    // The product at the head of the user's queue, removed from it.
    std::optional<WaitingProduct> takeNextProduct(std::int64_t userId);
    void enqueue(std::int64_t userId, WaitingProduct product);
    // The question list for a locale such as "de_DE"; nothing for an unknown locale.
    std::optional<nlohmann::ordered_json> questions(const std::string& locale) const;

private:
    std::vector<WorkstationUser> users_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, std::deque<WaitingProduct>> queues_;
    nlohmann::ordered_json questions_;
};
