/*
 * Makes a short-lived certificate authority and a server certificate by running the openssl
 * program. The constructor does all the making, in an order that matters: the authority, the
 * server's key and request, then the signing that needs both. The other methods only point servers
 * or the system at the resulting files.
 */
#include "support/test_ca.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/mount.h>

namespace wxtest {

namespace {

void openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const RunResult result = run(argv);
    if (result.status != 0) throw std::runtime_error("openssl " + arguments.front() + " failed: " + result.err);
}

} // namespace

TestCa::TestCa(const std::string& serverName) {
    const std::string d = dir.path();
    // -nodes leaves the key without a passphrase, so nothing stops to ask for one.
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj", "/CN=wxtest CA",
             "-keyout", d + "/ca.key", "-out", d + "/ca.pem"});
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj", "/CN=" + serverName, "-keyout",
             d + "/server.key", "-out", d + "/server.csr"});
    // TLS clients check these names, and an IP address needs an entry of its own kind.
    const std::string names = serverName == "localhost" ? "DNS:localhost,IP:127.0.0.1" : "DNS:" + serverName;
    writeFile(d + "/ext.cnf", "subjectAltName=" + names + "\n");
    openssl({"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
             "-CAcreateserial", "-days", "2", "-sha256", "-extfile", d + "/ext.cnf", "-out", d + "/server.pem"});
}

std::string TestCa::nginxDirectives() const {
    return "ssl_certificate " + certificateFile() + ";\nssl_certificate_key " + keyFile() + ";\n";
}

void TestCa::trustOnlyThis() const {
    const char* bundle = "/etc/ssl/certs/ca-certificates.crt";
    // A bind mount covers the existing bundle without changing its bytes.
    if (::mount(caFile().c_str(), bundle, nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error(std::string("bind the test CA over ") + bundle + ": " + std::strerror(errno));
}

} // namespace wxtest
