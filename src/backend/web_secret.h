#pragma once

#include <string>

// The one-time secret of the service mode: 20 lower-case letters from the
// system's cryptographically secure random source. The web interface accepts
// it once as a login.
std::string createWebSecret();

// Puts a fresh secret into the environment variable WEB_SECRET (overwriting
// an old one); the detached installer copy inherits it.
void makeWebSecret();
