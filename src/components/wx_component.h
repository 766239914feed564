#pragma once

#include <string>

#include "core/error.h"

// Requests of a component (what the selection asks for it).
enum RequestMode : int {
    REQ_UNSPECIFIED = 0,
    REQ_LEAVE = 1,
    REQ_INSTALL = 2,
    REQ_REMOVE = 3,
};

// A component of a build: the part of it the installation settings rely on
// (name, product, installed state and request, and the parameters file of its
// build). The component tree grows this into the full node.
class WxComponent {
public:
    WxComponent(const std::string& name, const std::string& productId) : name(name), productId(productId) {}
    virtual ~WxComponent() = default;

    const std::string& getName() const { return name; }

    // The id of the product of the component's release.
    virtual std::string getProductId() const { return productId; }

    // 1 install, 2 upgrade, 3 up to date, 4 error; an unchecked component
    // (0) has no answer yet.
    int getInstallMode() const {
        if (installMode == 0) throw internalError("WxComponent", __LINE__);
        return installMode;
    }
    void setInstallMode(int mode) { installMode = mode; }

    RequestMode getRequest() const { return request; }
    void setRequest(RequestMode mode) { request = mode; }

    // Asked to be installed, and not installed yet or installed older.
    bool isToBeInstalled() const { return request == REQ_INSTALL && (installMode == 1 || installMode == 2); }

    // The parameters file named by the build description of the component's
    // build ("" when it names none).
    const std::string& getParametersFile() const { return parametersFile; }
    void setParametersFile(const std::string& path) { parametersFile = path; }

private:
    std::string name;
    std::string productId;
    int installMode = 0;
    RequestMode request = REQ_UNSPECIFIED;
    std::string parametersFile;
};
