#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

// Keeps fatal reports as one JSON file each in a folder, the newest |capacity| of them.
class CrashReportStore {
public:
    CrashReportStore(std::filesystem::path folder, std::size_t capacity);

    const std::filesystem::path& folder() const { return m_folder; }
    // Returns the file written; throws std::filesystem::filesystem_error when it cannot.
    std::filesystem::path store(const nlohmann::ordered_json& report);

private:
    void prune() const;

    std::filesystem::path m_folder;
    std::size_t m_capacity;
    unsigned m_sequence = 0;
};
