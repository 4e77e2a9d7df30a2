// Any raw HTTP request to the simulator's upload gateway, which reads multipart forms.
#include "scratch_folder.h"
#include "simulator_request_server.h"

#include "fault_injector.h"
#include "request_log.h"
#include "request_pipeline.h"
#include "upload_gateway.h"

#include <filesystem>

namespace {

// The seed corpus sends this key.
const std::string kAccessKey = "fuzz-access-key";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder folder("tavrel-fuzz-uploads");
    const auto uploads = folder.path() / "uploads";
    RequestLog log("/dev/null");
    FaultInjector faults;
    RequestPipeline pipeline(log, faults);
    UploadGateway gateway(uploads, kAccessKey);
    SimulatorRequestServer server([&](const auto& request, auto& response) {
        pipeline.serve("upload", gateway.routes(), request, response);
    });
    server.serve(data, size);
    std::filesystem::remove_all(uploads);
    return 0;
}
