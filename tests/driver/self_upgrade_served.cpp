/*
 * Helpers for tests that serve a second build of the installer and then look at the outcome.
 * requireSecondBuild puts a binary and its checksum file under a world's source directory and adds
 * an element to the served catalogue that requires it. The remaining functions build expected
 * paths and banner text, query the web UI over a Unix socket and pick values out of the replies.
 */
#include "driver/self_upgrade_served.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "catalogue/required_installer.h"
#include "core/md5.h"
#include "messages/messages.h"
#include "support/unix_frame_client.h"

namespace wxtest {

const char* const kSelfUpgradeCache = "/var/cache/orventhal_installer/";
const char* const kServedBinaryDirectory = "Orventhal_Installer/";

std::string installerBinaryName() { return SelfUpgrade::get_default_binary_name(); }

std::string cachedInstallerBinary(const std::string& version) {
    return kSelfUpgradeCache + installerBinaryName() + "_" + version;
}

std::string servedInstallerBinary(const ProgramWorld& world) {
    return world.source() / (kServedBinaryDirectory + installerBinaryName());
}

void copyProgram(const std::string& from, const std::string& to, mode_t mode) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    // The explicit chmod makes the mode independent of the source file's permissions and of the
    // umask.
    if (chmod(to.c_str(), mode) != 0) throw std::runtime_error("chmod " + to + ": " + std::strerror(errno));
}

// Empty content serves a copy of program; otherwise content itself becomes the binary. The sum is
// taken from the served file, so the binary must be in place before the checksum file and
// catalogue entry are written. Returns that sum.
std::string requireSecondBuild(const ProgramWorld& world, bool md5InCatalogue, const std::string& content,
                               const std::string& file, const std::string& endTag, const std::string& program,
                               const std::string& version) {
    mkdir((world.source() / kServedBinaryDirectory).c_str(), 0755);
    const std::string served = servedInstallerBinary(world);
    if (content.empty())
        copyProgram(program, served, 0755);
    else
        writeFile(served, content, 0755);
    const std::string sum = md5OfFile(served);
    writeFile(served + ".md5sum", sum + "  " + installerBinaryName() + "\n");
    const std::string md5 = md5InCatalogue ? " md5=\"" + sum + "\"" : "";
    // Putting endTag back after the new element keeps it the last child and the XML well formed.
    world.replaceInServed(file, endTag, "<exact_required_wendrix version=\"" + version + "\"" + md5 + "/>" + endTag);
    return sum;
}

std::string banner(const std::string& version) { return Messages::get("Wendrix") + " " + version + " (built on "; }

bool inOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::string::size_type at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        // Moving past the match stops parts from overlapping: "aba" does not contain "ab" then
        // "ba" in order.
        at += part.size();
    }
    return true;
}

std::string attributeOf(const std::string& answer, const std::string& name) {
    // The leading space keeps "version" from matching inside "subversion=".
    const std::string key = " " + name + "=\"";
    const auto at = answer.find(key);
    // An absent attribute and an empty one both give an empty string.
    if (at == std::string::npos) return std::string();
    const auto from = at + key.size();
    return answer.substr(from, answer.find('"', from) - from);
}

// The attributes string must bring its own leading space, and nothing is escaped here. A failed
// exchange comes back as text rather than an exception.
std::string askWebUi(const std::string& command, const std::string& attributes, const std::string& body) {
    try {
        return unixExchange("<request><command value=\"" + command + "\"" + attributes + "/>" + body + "</request>");
    } catch (const std::exception& failure) {
        return std::string("(no answer: ") + failure.what() + ")";
    }
}

} // namespace wxtest
