#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// One entry of the dialog's file-type list, e.g. {"label": "Images", "extensions": ["jpg"]}.
struct FileTypeFilter {
    std::string label;
    std::vector<std::string> extensions; // without the dot
};

// The arguments of "openFile": {"title": text, "filters": [FileTypeFilter...]}.
struct OpenFileRequest {
    std::string title;
    std::vector<FileTypeFilter> filters;

    // Throws std::invalid_argument naming what is malformed.
    static OpenFileRequest fromArgs(const nlohmann::json& args);

    // The filter list as the Windows dialog wants it: "label\0*.a;*.b\0" per filter and one
    // more "\0" at the end; empty without filters.
    std::string windowsFilterText() const;
};
