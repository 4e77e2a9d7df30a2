/*
 * Receives multipart uploads and stores their files in one folder per Lager number. upload()
 * checks in a fixed order: access key, query, Lager number, body type and then file names. Nothing
 * is written until every check has passed, so a refused request leaves no folder behind.
 */
#include "upload_gateway.h"

#include "json_answer.h"
#include "safe_path.h"

#include <openssl/crypto.h>

#include <fstream>

namespace {

void answerUpload(httplib::Response& response, int status, bool success,
                  const std::string& message) {
    answerJson(response, status, {{"success", success}, {"message", message}});
}

// CRYPTO_memcmp takes the same time wherever the first difference lies. It reads given.size()
// bytes from both texts, so the sizes must be compared first.
bool keyMatches(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace

UploadGateway::UploadGateway(std::filesystem::path uploadsDir, std::string accessKey)
    : uploadsDir_(std::move(uploadsDir)), accessKey_(std::move(accessKey)) {
    std::filesystem::create_directories(uploadsDir_);
}

RequestPipeline::Routes UploadGateway::routes() {
    return {{"upload", [this](const auto& request, auto& response) { upload(request, response); }}};
}

void UploadGateway::upload(const httplib::Request& request, httplib::Response& response) {
    if (!keyMatches(request.get_header_value("x-api-key"), accessKey_)) {
        answerUpload(response, 403, false, "Invalid access key");
        return;
    }
    // A repeated parameter is refused as well, since it would leave open which folder is meant.
    if (request.get_param_value_count("lager") != 1) {
        answerUpload(response, 400, false, "Expected exactly one query value \"lager\"");
        return;
    }
    const std::string lager = request.get_param_value("lager");
    if (!SafePath::isSingleComponent(lager)) {
        answerUpload(response, 400, false, "The Lager number cannot be a folder name");
        return;
    }
    if (!request.is_multipart_form_data()) {
        answerUpload(response, 400, false, "Expected a multipart/form-data body");
        return;
    }
    std::vector<const httplib::MultipartFormData*> files;
    // The names are checked in a pass of their own: one bad name refuses the whole form before its
    // first file is stored.
    for (const auto& [name, part] : request.files) {
        // Parts without a file name are ordinary form fields and are skipped.
        if (part.filename.empty()) {
            continue;
        }
        if (!SafePath::isSingleComponent(part.filename)) {
            answerUpload(response, 400, false, "A file name cannot be used as such");
            return;
        }
        // Points into request.files, which outlives this call, so the contents are not copied.
        files.push_back(&part);
    }
    if (files.empty()) {
        answerUpload(response, 400, false, "No file in the form");
        return;
    }

    // Two uploads of the same file name would otherwise write to one file at the same time.
    const std::lock_guard lock(mutex_);
    const auto folder = uploadsDir_ / lager;
    std::filesystem::create_directories(folder);
    for (const auto* part : files) {
        // A file of the same name from an earlier upload is replaced. Binary mode keeps the bytes
        // as they were sent.
        std::ofstream out(folder / part->filename, std::ios::binary | std::ios::trunc);
        out.write(part->content.data(), static_cast<std::streamsize>(part->content.size()));
        if (!out) {
            answerUpload(response, 500, false, "The file could not be stored");
            return;
        }
    }
    answerUpload(response, 200, true, "Uploaded");
}
