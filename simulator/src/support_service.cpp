/*
 * Takes support requests as JSON and stores each valid one as a numbered file. The pipeline calls
 * submit() through the route table; it checks the body, picks a free number under the lock, writes
 * the ticket and answers with a message and a success flag.
 */
#include "support_service.h"

#include "json_answer.h"

#include <cstdio>
#include <fstream>

namespace {

using nlohmann::ordered_json;

void answerSupport(httplib::Response& response, int status, bool success,
                   const std::string& message) {
    answerJson(response, status, {{"message", message}, {"success", success}});
}

} // namespace

SupportService::SupportService(std::filesystem::path ticketsDir)
    : ticketsDir_(std::move(ticketsDir)) {
    std::filesystem::create_directories(ticketsDir_);
}

RequestPipeline::Routes SupportService::routes() {
    return {{"camera_web_support",
             [this](const auto& request, auto& response) { submit(request, response); }}};
}

void SupportService::submit(const httplib::Request& request, httplib::Response& response) {
    const auto body = requestObject(request);
    // The order counts: contains() must come before the [] access, because reading a missing key
    // of a const JSON object is undefined.
    if (body.is_discarded() || !body.contains("subject") || !body["subject"].is_string() ||
        !body.contains("text") || !body["text"].is_string()) {
        answerSupport(response, 400, false,
                      "Expected a JSON object with the texts \"subject\" and \"text\"");
        return;
    }
    const ordered_json ticket = {{"subject", body["subject"]}, {"text", body["text"]}};

    // Held until the file is written, so that two requests at once cannot settle on the same free
    // number.
    const std::lock_guard lock(mutex_);
    // Numbered names: nothing of the request reaches the file system as a name.
    // A folder kept from an earlier run keeps its tickets.
    std::filesystem::path file;
    // With ticket-0001.json and ticket-0002.json left in the folder, the first ticket of a new run
    // skips both and becomes ticket-0003.json.
    do {
        char name[32];
        std::snprintf(name, sizeof name, "ticket-%04d.json", ++ticketsStored_);
        file = ticketsDir_ / name;
    } while (std::filesystem::exists(file));
    std::ofstream out(file);
    // With the replace handler, invalid UTF-8 in the texts becomes a replacement character; the
    // default handler would throw.
    out << ticket.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    if (!out) {
        answerSupport(response, 500, false, "The ticket could not be stored");
        return;
    }
    answerSupport(response, 200, true, "Support request received");
}
