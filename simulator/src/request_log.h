#pragma once

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

// Appends every request a service received to a JSON Lines file: the evidence tests read.
class RequestLog {
public:
    explicit RequestLog(const std::filesystem::path& file);

    void append(const std::string& service, const httplib::Request& request);

private:
    std::mutex mutex_;
    std::ofstream out_;
};
