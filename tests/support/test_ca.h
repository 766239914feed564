#pragma once

#include <string>

#include "support/test_support.h"

namespace wxtest {

// A certificate authority made at test time and a server certificate it
// signed for "localhost" and 127.0.0.1, in a scratch directory.
class TestCa {
public:
    // `serverName`: the name the server certificate is made for.
    explicit TestCa(const std::string& serverName = "localhost");
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    std::string caFile() const { return dir / "ca.pem"; }
    std::string certificateFile() const { return dir / "server.pem"; }
    std::string keyFile() const { return dir / "server.key"; }
    // The nginx directives that serve this certificate (NginxOptions::serverExtra).
    std::string nginxDirectives() const;

    // Makes the CA the only one the system trusts: bound over the system's
    // bundle in the calling process's mount namespace (private in
    // inPrivateHost), so libcurl's default checks see it. Raises
    // std::runtime_error when the mount fails.
    void trustOnlyThis() const;

private:
    TempDir dir;
};

} // namespace wxtest
