/*
 * Draws a random 20-letter secret and hands it on through the process environment.
 */
#include "backend/web_secret.h"

#include "core/secure_random.h"
#include "core/util.h"

namespace {

constexpr size_t kSecretLength = 20;

} // namespace

std::string createWebSecret() { return secureRandomLetters(kSecretLength); }

void makeWebSecret() { setEnv("WEB_SECRET", createWebSecret()); }
