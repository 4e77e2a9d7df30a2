#include "crash_report_store.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

CrashReportStore::CrashReportStore(fs::path folder, std::size_t capacity)
    : m_folder(std::move(folder)), m_capacity(capacity) {}

fs::path CrashReportStore::store(const nlohmann::ordered_json& report) {
    // A link in the folder's place is not followed: the report is not written.
    if (fs::is_symlink(m_folder))
        throw fs::filesystem_error("the crash-report folder is a symbolic link", m_folder,
                                   std::make_error_code(std::errc::operation_not_permitted));
    fs::create_directories(m_folder);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // Names sort by time, so pruning keeps the newest.
    char name[64];
    std::snprintf(name, sizeof name, "crash-%015lld-%04u.json", static_cast<long long>(millis),
                  m_sequence++ % 10000);
    const fs::path target = m_folder / name;
    const fs::path partial = m_folder / (std::string(name) + ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << report.dump(2) << '\n';
        out.close();
        if (!out)
            throw fs::filesystem_error("cannot write the crash report", partial,
                                       std::make_error_code(std::errc::io_error));
    }
    fs::rename(partial, target);
    prune();
    return target;
}

void CrashReportStore::prune() const {
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        // A leftover ".json.partial" file has the extension ".partial", so it is neither counted
        // nor removed.
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            reports.push_back(entry.path());
    }
    if (reports.size() <= m_capacity)
        return;
    std::sort(reports.begin(), reports.end());
    // With 52 reports and a capacity of 50 the excess is 2, and the first two in sorted order go.
    const auto excess = reports.size() - m_capacity;
    for (std::size_t i = 0; i < excess; ++i) {
        std::error_code ignored;
        fs::remove(reports[i], ignored);
    }
}
