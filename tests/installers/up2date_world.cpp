#include "up2date_world.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <stdlib.h>
#include <sys/mount.h>

#include "core/opsys.h"
#include "support/test_support.h"

namespace wxtest {

namespace {

const char* const kRhn = "/etc/sysconfig/rhn";
const char* const kShare = "/usr/share/rhn";

void freshRhnTmpfs(const std::string& path) {
    std::filesystem::create_directories(path);
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        throw std::runtime_error("can't mount a tmpfs on " + path);
}

// The configuration module of up2date as this world has it: the values of
// "/etc/sysconfig/rhn/up2date" as key=value lines, where a value with ';'
// is a list and a value of digits a number.
std::string configModule(Up2dateWorld::Module module) {
    const std::string className = module == Up2dateWorld::Module::ConfigFileOnly ? "ConfigFile" : "NetworkConfig";
    const std::string save = module == Up2dateWorld::Module::SaveFails
                                 ? "        raise IOError('read-only configuration')\n"
                                 : "        out = []\n"
                                   "        for k in self.order:\n"
                                   "            v = self.data[k]\n"
                                   "            if isinstance(v, list):\n"
                                   "                v = ';'.join(v) + ';'\n"
                                   "            out.append('%s=%s\\n' % (k, v))\n"
                                   "        f = open(self.path, 'w')\n"
                                   "        f.write(''.join(out))\n"
                                   "        f.close()\n";
    return "class " + className +
           ":\n"
           "    def __init__(self):\n"
           "        self.data = {}\n"
           "        self.order = []\n"
           "        self.path = None\n"
           "    def load(self, path):\n"
           "        self.path = path\n"
           "        for line in open(path).read().splitlines():\n"
           "            if '=' not in line:\n"
           "                continue\n"
           "            k, v = line.split('=', 1)\n"
           "            if ';' in v:\n"
           "                v = [x for x in v.split(';') if x]\n"
           "            elif v.isdigit():\n"
           "                v = int(v)\n"
           "            self[k] = v\n"
           "    def __getitem__(self, k):\n"
           "        return self.data[k]\n"
           "    def __setitem__(self, k, v):\n"
           "        if k not in self.data:\n"
           "            self.order.append(k)\n"
           "        self.data[k] = v\n"
           "    def save(self):\n" +
           save;
}

} // namespace

Up2dateWorld::Up2dateWorld(const std::string& vendor, const std::string& version, const std::string& environment,
                           Module module) {
    // The world describes its system for its lifetime; the run describes its
    // own again after it.
    describeSystemAfresh();
    Opsys::overrides().vendor = vendor;
    Opsys::overrides().version = version;
    Opsys::overrides().environment = environment;

    freshRhnTmpfs(kRhn);
    freshRhnTmpfs(kShare);
    std::filesystem::create_directories(std::string(kShare) + "/up2date_client");
    writeFile(std::string(kShare) + "/up2date_client/__init__.py", "");
    writeFile(std::string(kShare) + "/up2date_client/config.py", configModule(module));

    writeFile(bin / "python",
              "#!/bin/sh\n"
              "echo \"$(stat -c %a \"$1\") $(dirname \"$1\") $*\" >> " + bin / "python.runs" + "\n"
              "exec python3 \"$@\"\n",
              0755);
    writeFile(bin / "up2date-nox",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> " + bin / "up2date.runs" + "\n"
              "echo >> " + bin / "up2date.runs" + "\n"
              "cat " + kRhn + "/sources >> " + bin / "sources.seen" + " 2>/dev/null\n"
              "cat " + bin / "up2date.output" + " 2>/dev/null\n"
              "code=$(head -n 1 " + bin / "up2date.codes" + " 2>/dev/null)\n"
              "if [ \"$(wc -l < " + bin / "up2date.codes" + " 2>/dev/null)\" -gt 1 ]; then\n"
              "  sed -i 1d " + bin / "up2date.codes" + "\n"
              "fi\n"
              "exit ${code:-0}\n",
              0755);
    answerUp2date({0});
    const char* path = getenv("PATH");
    oldPath = path == nullptr ? "/usr/bin:/bin" : path;
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
}

Up2dateWorld::~Up2dateWorld() {
    describeSystemAfresh();
    setenv("PATH", oldPath.c_str(), 1);
    umount2(kShare, MNT_DETACH);
    umount2(kRhn, MNT_DETACH);
}

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(path)) return lines;
    std::string text = readFile(path), line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

} // namespace

std::vector<std::string> Up2dateWorld::up2dateRuns() const { return linesOf(bin / "up2date.runs"); }

std::vector<std::string> Up2dateWorld::sourcesSeen() const { return linesOf(bin / "sources.seen"); }

std::vector<std::string> Up2dateWorld::pythonRuns() const { return linesOf(bin / "python.runs"); }

void Up2dateWorld::answerUp2date(const std::vector<int>& codes, const std::string& output) {
    std::string text;
    for (int code : codes) text += std::to_string(code) + "\n";
    writeFile(bin / "up2date.codes", text);
    writeFile(bin / "up2date.output", output);
}

void Up2dateWorld::removeUp2date() { std::filesystem::remove(bin / "up2date-nox"); }

void Up2dateWorld::makeRhnReadOnly() {
    if (mount(nullptr, kRhn, nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
        throw std::runtime_error("can't make /etc/sysconfig/rhn read-only");
}

std::string Up2dateWorld::rhnFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kRhn)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "=" + readFile(std::string(kRhn) + "/" + name) + ";";
    return text;
}

} // namespace wxtest
