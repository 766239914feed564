#pragma once

// Whether the running system is registered with the up2date network service:
// tested once, when the object is made. A failure of the test is logged and
// counts as "not registered".
class RHNChecker {
public:
    RHNChecker();

    bool isUp2dateConfigured() const { return configured; }

private:
    bool configured = false;
};

// Whether the running system is a Red Hat release before 5 ("el3", "el4",
// "el4.9"), whose package tool is up2date and not yum. Reads only the
// description of the running system.
bool isOldRedHat();
