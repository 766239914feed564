#pragma once

#include <string>

#include "backend/webui_transport.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace webtest {

// The built program in web mode over the sample source, for pages that
// talk to the real installer on the web-interface socket.
class WebModeInstaller {
public:
    WebModeInstaller()
        : run({"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()},
              scratch / "output") {}

    // Whether it answers a ping on the socket.
    bool answers() const {
        return wxtest::contains(wxtest::unixExchange(wxtest::webUiRequest("ping")), "status=\"ok\"");
    }
    // What it printed.
    std::string output() const { return wxtest::readFile(scratch / "output"); }
    // Ends it with the "exit" command: its exit status.
    int stop() {
        wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
        return run.wait(60);
    }

private:
    wxtest::TempDir scratch;
    wxtest::BackgroundRun run;
};

} // namespace webtest
