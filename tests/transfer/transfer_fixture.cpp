/*
 * Gives a transfer test's body a known starting state and an nginx to download from. withNginx
 * resets the process-wide settings inside the private host before it starts nginx, and puts a
 * recorder in place of the sleep. That recorder and waits() share one static vector.
 */
#include "transfer_fixture.h"

#include <cstdlib>

#include "config/options.h"
#include "core/progress.h"
#include "transfer/downloader.h"
#include "support/private_host.h"

namespace transfertest {

namespace {

std::vector<unsigned int>& recordedWaits() {
    static std::vector<unsigned int> waits;
    return waits;
}

} // namespace

// A name may hold directories: "os/pkg.rpm" creates os below served before the file is written.
void World::put(const std::string& name, const std::string& content) const {
    const std::string path = served / name;
    const size_t slash = path.rfind('/');
    wxtest::run({"mkdir", "-p", path.substr(0, slash)});
    wxtest::writeFile(path, content);
}

std::string withNginx(const World& world, const std::string& serverExtra,
                      const std::function<std::string(wxtest::Nginx&)>& body) {
    wxtest::PrivateHost host;
    host.hostsFile = "127.0.0.1 localhost\n";
    return wxtest::inPrivateHost(host, [&] {
        // libcurl reads such variables by itself, so an inherited one could reroute a request or
        // make it bypass the proxy under test.
        for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY",
                                 "ALL_PROXY", "NO_PROXY"})
            unsetenv(name);
        recordedWaits().clear();
        downloadTimings().sleep = [](unsigned int seconds) { recordedWaits().push_back(seconds); };
        downloadTimings().stallSeconds = 2;
        Options::instance().retryCount = 3;
        Downloader::setProxy("", 3128);
        Downloader::setProxyAuth("", "");
        resetCancellation();
        wxtest::NginxOptions options;
        options.root = world.served.path();
        options.serverExtra = serverExtra;
        // Certificate directives in serverExtra also switch the port to TLS, so an HTTPS test
        // passes nothing else.
        if (serverExtra.find("ssl_certificate") != std::string::npos) options.listenExtra = "ssl";
        wxtest::Nginx nginx(options);
        return body(nginx);
    });
}

const std::vector<unsigned int>& waits() { return recordedWaits(); }

std::string bytes(std::size_t size, char seed) {
    std::string text(size, '\0');
    // Unsigned arithmetic wraps, so a size and seed give the same bytes on every run, and a
    // shorter text is a prefix of a longer one with that seed.
    unsigned int state = static_cast<unsigned char>(seed) * 2654435761u;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return text;
}

std::string requestsOf(const wxtest::Nginx& nginx, std::size_t atLeast) {
    std::string text;
    for (const wxtest::NginxRequest& r : nginx.requests(atLeast)) {
        if (!text.empty()) text += "; ";
        text += r.request + " " + std::to_string(r.status);
    }
    return text;
}

} // namespace transfertest
