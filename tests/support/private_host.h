#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wxtest {

// How the private host of inPrivateHost looks.
struct PrivateHost {
    std::string hostName;                          // set when not empty
    std::string hostsFile;                         // content of /etc/hosts
    std::vector<std::vector<std::string>> ip;      // `ip` commands (arguments after "ip"), run in order
};

// Runs `body` in a forked child that has its own network, UTS and mount
// namespaces: only loopback (up), the interfaces and addresses the `ip`
// commands make, the given host name, the given hosts file, and a name
// service that consults that file alone. Nothing leaks into the test process
// or the machine. Gives what `body` returned; a failed set-up, an exception
// or a crash of the child gives inChild's texts ("exception: ...",
// "child failed: ...").
std::string inPrivateHost(const PrivateHost& host, const std::function<std::string()>& body);

// Makes every later socket() of the calling process fail with EACCES (a
// seccomp filter; it cannot be undone, so call it only in a child such as the
// body of inPrivateHost). Raises std::runtime_error when the filter cannot
// be installed.
void denySocketCreation();

// The root file system read-only in the calling process's mount namespace
// while the object lives (only in a private host, whose namespace that is):
// a run that takes an empty directory for "/" cannot write into the
// machine's root. The places of the sandbox and of the private host are
// file systems of their own and stay writable. Raises std::runtime_error
// when the root cannot be made read-only.
class ReadOnlyRoot {
public:
    ReadOnlyRoot();
    ~ReadOnlyRoot();
    ReadOnlyRoot(const ReadOnlyRoot&) = delete;
    ReadOnlyRoot& operator=(const ReadOnlyRoot&) = delete;
};

} // namespace wxtest
