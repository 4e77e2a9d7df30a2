// Any raw HTTP request to the simulator's services that take JSON bodies: the classification
// service, the support-ticket server and the control service. The first byte picks the service.
#include "scratch_folder.h"
#include "simulator_request_server.h"

#include "classification_service.h"
#include "control_service.h"
#include "fault_injector.h"
#include "request_log.h"
#include "request_pipeline.h"
#include "simulator.h"
#include "support_service.h"
#include "workstation_data.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The data files are written on the first input and read on every other.
    static const ScratchFolder folder("tavrel-fuzz-json");
    if (size == 0)
        return 0;
    // Fresh services for each input, so that no input depends on the ones before it.
    RequestLog log("/dev/null");
    FaultInjector faults;
    WorkstationData workstation(folder.path());
    RequestPipeline pipeline(log, faults);
    ClassificationService classification(workstation);
    SupportService support(folder.path() / "tickets");
    ControlService control(faults, workstation, Simulator::endpointNames(), {[] {}, [] {}});

    SimulatorRequestServer::Handler handler;
    switch (data[0] % 3) {
    case 0:
        handler = [&](const auto& request, auto& response) {
            pipeline.serve("classification", classification.routes(), request, response);
        };
        break;
    case 1:
        handler = [&](const auto& request, auto& response) {
            pipeline.serve("support", support.routes(), request, response);
        };
        break;
    default:
        handler = [&](const auto& request, auto& response) { control.handle(request, response); };
        break;
    }
    SimulatorRequestServer(handler).serve(data + 1, size - 1);
    std::filesystem::remove_all(folder.path() / "tickets");
    return 0;
}
