/*
 * Checks the JSON arguments step by step while building the request, then renders its filters in
 * the form the Windows dialog expects. The first wrong value throws invalid_argument, so a partly
 * filled request never reaches the caller.
 */
#include "open_file_request.h"

#include <stdexcept>

namespace {

// Returns a reference into object, so the result is valid only while that object lives.
const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw std::invalid_argument(std::string("\"") + key + "\" is missing");
    return *it;
}

std::string textOf(const nlohmann::json& value, const char* what) {
    if (!value.is_string())
        throw std::invalid_argument(std::string(what) + " must be a text");
    return value.get<std::string>();
}

FileTypeFilter filterOf(const nlohmann::json& value) {
    if (!value.is_object())
        throw std::invalid_argument("each filter must be an object");
    FileTypeFilter filter;
    filter.label = textOf(member(value, "label"), "\"label\"");
    const auto& extensions = member(value, "extensions");
    if (!extensions.is_array())
        throw std::invalid_argument("\"extensions\" must be a list");
    for (const auto& extension : extensions)
        filter.extensions.push_back(textOf(extension, "each extension"));
    return filter;
}

} // namespace

OpenFileRequest OpenFileRequest::fromArgs(const nlohmann::json& args) {
    if (!args.is_object())
        throw std::invalid_argument("the arguments must be an object");
    OpenFileRequest request;
    request.title = textOf(member(args, "title"), "\"title\"");
    // The list is required but may be empty, which means no filtering.
    const auto& filters = member(args, "filters");
    if (!filters.is_array())
        throw std::invalid_argument("\"filters\" must be a list");
    for (const auto& filter : filters)
        request.filters.push_back(filterOf(filter));
    return request;
}

std::string OpenFileRequest::windowsFilterText() const {
    if (filters.empty())
        return {};
    std::string text;
    for (const FileTypeFilter& filter : filters) {
        text += filter.label;
        // Appended as a character, because an empty C string would add nothing.
        text += '\0';
        std::string patterns;
        // Extensions come without a dot: "Images" with png and jpg gives "Images", NUL,
        // "*.png;*.jpg", NUL. A filter without extensions matches all files through "*.*".
        for (const std::string& extension : filter.extensions)
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
        text += patterns.empty() ? "*.*" : patterns;
        text += '\0';
    }
    // The extra NUL after the last pair ends the whole list.
    text += '\0';
    return text;
}
