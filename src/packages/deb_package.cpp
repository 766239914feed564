/*
 * Fills a package object from a .deb file by running dpkg-deb on it and picking name, version and
 * architecture out of the control fields it prints.
 */
#include "packages/deb_package.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/error.h"
#include "core/message_format.h"
#include "core/system_cmd.h"
#include "core/util.h"
#include "core/whole_io.h"
#include "packages/system/system_query.h"

namespace {

// `rest` is written only on a match: "Version: 1.2-3" with the head "Version: " leaves "1.2-3" in
// it.
bool startsWith(const std::string& text, const char* head, std::string& rest) {
    const std::string prefix(head);
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    rest = text.substr(prefix.size());
    return true;
}

} // namespace

DebPackage::DebPackage(std::string_view name, DebVersion* version) : Package(name, version) {}

DebPackage::~DebPackage() = default;

// Fields are stored as their lines arrive, so a failure later on leaves those already read in the
// object.
void DebPackage::readInfo() {
    const std::string file = getFileName();
    try {
        bool versionSeen = false;
        {
            SystemCmd command(std::vector<std::string>{"dpkg-deb", "-I", absolutePath(file), "control"}, SystemCmd::OPEN_READ, true);
            std::string line;
            while (readLine(command.file(), line, LineEnd::Keep)) {
                // Continuation lines (the description's) start with white
                // space and may say anything; only field lines name fields.
                if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
                line = trim(line);
                std::string value;
                if (startsWith(line, "Package: ", value)) {
                    setName(value);
                } else if (startsWith(line, "Version: ", value)) {
                    replaceVersion(new DebVersion(value));
                    versionSeen = true;
                } else if (startsWith(line, "Architecture: ", value)) {
                    setArch(value);
                }
            }
        }  // a failed command raises here: its output says nothing then
        // Only the version is required here; a missing Package or Architecture line leaves that
        // value as it was.
        if (!versionSeen) throw WX_INTERNAL_ERROR("deb_package.cpp");
        readFileStats();
    } catch (error& e) {
        // Adds the file's name to the error, and the bare throw passes on the same object with its
        // type intact.
        e.addLine(4, 1, 1, 2) << (messageFormat("err_pkgread") % file);
        throw;
    }
}
