#pragma once

// The transport between the installer and its web server.
class WebUiTransport {
public:
    // Raised when no request arrived within the waiting time.
    class timeout {};
};
