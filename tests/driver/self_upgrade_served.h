#pragma once

// A program world whose catalogue requires another installer version, and
// the means to follow the program as it replaces itself: the required
// binary served beside the catalogue, the names of the self-upgrade cache,
// the banners each image writes into the log, and the web interface's
// answers across its restart.

#include <string>
#include <sys/types.h>
#include <vector>

#include "driver/program_world.h"

namespace wxtest {

extern const char* const kSelfUpgradeCache;      // "/var/cache/orventhal_installer/"
extern const char* const kServedBinaryDirectory;  // "Orventhal_Installer/"

// The binary's name on this system, without a version.
std::string installerBinaryName();
// The cache's file of the binary of that version.
std::string cachedInstallerBinary(const std::string& version);
// The path of the required binary served beside the catalogue.
std::string servedInstallerBinary(const ProgramWorld& world);

// A copy of a build of the program with the mode: copied by the kernel, as
// the binaries are large and reading them into the (sanitized) test costs.
void copyProgram(const std::string& from, const std::string& to, mode_t mode);

// Serves `content` (or the build `program`) as the required binary with its
// ".md5sum", and makes the catalogue require `version` (naming the MD5 when
// `md5InCatalogue`): the product list, or the served file given with the
// end tag of the element the requirement goes in. Gives the binary's MD5.
std::string requireSecondBuild(const ProgramWorld& world, bool md5InCatalogue, const std::string& content = "",
                               const std::string& file = "products.inf3", const std::string& endTag = "</vendors>",
                               const std::string& program = WX_SECOND_BINARY,
                               const std::string& version = "3.19.0");

// The start of the banner an image of that version writes into the log.
std::string banner(const std::string& version);

// Whether the texts appear in the text in this order.
bool inOrder(const std::string& text, const std::vector<std::string>& parts);

// The answer's attribute, "" when it has none.
std::string attributeOf(const std::string& answer, const std::string& name);

// The installer's answer to the command on its web-interface socket, or
// "(no answer: why)" while nothing listens (a restart in between).
std::string askWebUi(const std::string& command, const std::string& attributes = "", const std::string& body = "");

} // namespace wxtest
