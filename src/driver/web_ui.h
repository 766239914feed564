#pragma once

#include <chrono>

#include "backend/webui_transport.h"

namespace driver {

class Run;

// The waits of the web-interface mode; the program uses the defaults.
struct WebUiTimes {
    WebUiTransportLimits transport;
    // After "exit", before the objects go and the connection closes.
    std::chrono::milliseconds exitPause = std::chrono::seconds(1);
    // After the answer "start_self_upgrade", before the installer restarts.
    std::chrono::milliseconds restartPause = std::chrono::seconds(2);
    // How long each of the tries to stop the web server before the restart
    // waits for it to end.
    std::chrono::milliseconds serverStopWait = std::chrono::milliseconds(500);
    // How long "cancel" waits for the installation to stop.
    std::chrono::milliseconds cancelWait = std::chrono::seconds(20);
};

// The web-interface mode: opens the backend's socket and answers one request
// after another until "exit" (then returns) or until the transport's
// waiting time passes without a request and no installation runs (then
// raises WebUiTransport::timeout). Either way its objects go in a fixed
// order first. Failures of a request become its answer; failures of the
// set-up leave. The request loop works in `run`, each background job in a
// run of its own.
void web_ui(Run& run, const WebUiTimes& times = WebUiTimes());

} // namespace driver
