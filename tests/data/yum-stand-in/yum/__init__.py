# Stand-in for the package tool's library, driven by "fixture.json" beside
# this package; every call is appended to "calls.log" there (tests only).
#
# fixture.json:
#   "repos":         {id: enabled} of the configured repositories
#   "installed":     [package] on the system
#   "available":     [package] with "repo": the repository offering it
#   "mark_failures": the first N calls of install() raise a RepoError
#   "attempts":      [{"fail_at": state, "return_code": n}] for the calls of
#                    processTransaction, in order (the last one repeats);
#                    fail_at raises a YumBaseError when that state is reached
#   "stdout":        {point: text} written to standard output at the point
#                    ("setup", "resolve", "perform"); each character of the
#                    text below 256 is one byte (so "\u00ff" is the byte 0xff)
#   "huge":          N bytes of lines written to standard output at "resolve"
#   "sleep_at":      {point: seconds} slept at the point
#   "hang_at":       a point where the process sleeps for an hour
#   "crash_at":      a point where the process ends by SIGSEGV
#   "raise_at":      a point where a ValueError (not one of yum's) is raised
# Each run's argument vector goes to "argv.log" as a JSON list, a line each,
# and the sections of the installer's repository file, as a configuration
# parser reads it, to "repo-seen.log": "[id] enabled=value" a line each.
# package: {"name", "version", "release", "arch", "requires": [names],
#           "conflicts": [names]}
import json
import os
import signal
import sys
import time

from yum import Errors
from yum import callbacks
from yum import constants

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def record(text):
    log = open(os.path.join(HERE, "calls.log"), "a")
    log.write(text + "\n")
    log.close()


def fixture():
    try:
        return json.load(open(os.path.join(HERE, "fixture.json")))
    except IOError:
        return {}


def at(point):
    """What the fixture asks for at the point of the run."""
    fields = fixture()
    text = fields.get("stdout", {}).get(point)
    if text:
        data = text.encode("latin-1")
        target = getattr(sys.stdout, "buffer", sys.stdout)
        target.write(data)
        target.flush()
    if point == "resolve" and fields.get("huge"):
        line = "Loaded metadata of a mirror that says much " + "x" * 60 + "\n"
        left = fields["huge"]
        while left > 0:
            sys.stdout.write(line)
            left = left - len(line)
        sys.stdout.flush()
    seconds = fields.get("sleep_at", {}).get(point)
    if seconds:
        time.sleep(seconds)
    if fields.get("hang_at") == point:
        record("hang at " + point)
        time.sleep(3600)
    if fields.get("crash_at") == point:
        record("crash at " + point)
        os.kill(os.getpid(), signal.SIGSEGV)
    if fields.get("raise_at") == point:
        raise ValueError("the library broke at " + point)


def seen_repos():
    path = "/etc/yum.repos.d/wendrix-sources.repo"
    if not os.path.isfile(path):
        return
    try:
        import configparser
        parser = configparser.RawConfigParser(strict=False)
        parser.read_file(open(path, encoding="latin-1"))
        lines = ["[%s] enabled=%s" % (s, parser.get(s, "enabled", fallback="(none)")) for s in parser.sections()]
    except Exception:
        lines = ["parse error: %s" % sys.exc_info()[1]]
    log = open(os.path.join(HERE, "repo-seen.log"), "a", encoding="latin-1")
    log.write("".join([line.replace("\n", "|") + "\n" for line in lines]))
    log.close()


def counter(name):
    """A number kept beside the fixture across runs of one test."""
    path = os.path.join(HERE, name)
    try:
        value = int(open(path).read())
    except (IOError, ValueError):
        value = 0
    open(path, "w").write(str(value + 1))
    return value


class Package:
    def __init__(self, fields, installed):
        self.name = fields["name"]
        self.version = fields.get("version", "1.0")
        self.release = fields.get("release", "1")
        self.arch = fields.get("arch", "noarch")
        self.repoid = fields.get("repo", "installed")
        self.requires = fields.get("requires", [])
        self.conflicts = fields.get("conflicts", [])
        self.installed = installed
        self.pkgtup = (self.name, self.arch, "0", self.version, self.release)

    def __str__(self):
        return "%s-%s-%s.%s" % (self.name, self.version, self.release, self.arch)


class Member:
    def __init__(self, po, state):
        self.po = po
        self.name = po.name
        self.pkgtup = po.pkgtup
        self.output_state = state

    def __str__(self):
        return "%s %s" % (self.po, self.output_state)


class Transaction:
    def __init__(self):
        self.members = []

    def getMembers(self):
        return list(self.members)

    def remove(self, pkgtup):
        record("tsInfo.remove %s" % pkgtup[0])
        self.members = [m for m in self.members if m.pkgtup != pkgtup]

    def add(self, po, state):
        for member in self.members:
            if member.pkgtup == po.pkgtup:
                return None
        member = Member(po, state)
        self.members.append(member)
        return member


class Repo:
    def __init__(self, repoid, enabled):
        self.id = repoid
        self.enabled = enabled


class Repos:
    def __init__(self, repos):
        self.repos = [Repo(k, v) for k, v in sorted(repos.items())]

    def setProgressBar(self, meter):
        pass

    def listEnabled(self):
        return [r for r in self.repos if r.enabled]

    def getRepo(self, repoid):
        # yum skips a section whose id has other characters than these.
        allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:"
        if [c for c in repoid if c not in allowed]:
            raise Errors.RepoError("Bad id for repo: %s; repository not found" % repoid)
        for repo in self.repos:
            if repo.id == repoid:
                return repo
        raise Errors.RepoError("Error getting repository data for %s, repository not found" % repoid)

    def enableRepo(self, repoid):
        record("enableRepo %s" % repoid)
        repo = self.getRepo(repoid)
        repo.enabled = True
        return [repo.id]


class Conf:
    assumeyes = 0


class YumBase:
    def __init__(self):
        record("argv " + " ".join(sys.argv[1:]))
        argv_log = open(os.path.join(HERE, "argv.log"), "a")
        argv_log.write(json.dumps(sys.argv[1:]) + "\n")
        argv_log.close()
        seen_repos()
        at("setup")
        self.fixture = fixture()
        self.repos = Repos(self.fixture.get("repos", {}))
        self.conf = Conf()
        self.installed = [Package(p, True) for p in self.fixture.get("installed", [])]
        self.po_with_problems = set()
        self._ts = None

    def _get_ts(self):
        if self._ts is None:
            self._ts = Transaction()
        return self._ts

    def _del_ts(self):
        record("new transaction")
        self._ts = None

    tsInfo = property(_get_ts, None, _del_ts)

    def _available(self, name, arch=None):
        enabled = [r.id for r in self.repos.listEnabled()]
        found = []
        for fields in self.fixture.get("available", []):
            po = Package(fields, False)
            if po.name == name and po.repoid in enabled and (arch is None or po.arch == arch):
                found.append(po)
        return found

    def _installed(self, name):
        return [p for p in self.installed if p.name == name]

    def install(self, name=None, arch=None):
        record("install %s%s" % (name, arch and " arch=" + arch or ""))
        if counter("mark.count") < self.fixture.get("mark_failures", 0):
            raise Errors.RepoError("Cannot retrieve repository metadata")
        found = self._available(name, arch)
        if not found:
            raise Errors.InstallError("No package %s available." % name)
        state = constants.TS_INSTALL
        if self._installed(name):
            state = constants.TS_UPDATE
        member = self.tsInfo.add(found[-1], state)
        return member and [member] or []

    def remove(self, name=None, arch=None):
        record("remove %s%s" % (name, arch and " arch=" + arch or ""))
        members = []
        for po in self._installed(name):
            if arch is None or po.arch == arch:
                member = self.tsInfo.add(po, constants.TS_ERASE)
                if member:
                    members.append(member)
        return members

    def resolveDeps(self):
        at("resolve")
        ts = self.tsInfo
        for member in ts.getMembers():
            if member.output_state == constants.TS_ERASE:
                continue
            for need in member.po.requires:
                if self._installed(need) or [m for m in ts.getMembers() if m.name == need]:
                    continue
                found = self._available(need)
                if found:
                    ts.add(found[-1], constants.TS_INSTALL)
        erased = [m.name for m in ts.getMembers() if m.output_state == constants.TS_ERASE]
        incoming = [m for m in ts.getMembers() if m.output_state != constants.TS_ERASE]
        problems = []
        for member in incoming:
            for other in member.po.conflicts:
                for po in self._installed(other):
                    if other not in erased:
                        problems.append((member.po, po, "%s conflicts with %s" % (member.po, po)))
                for peer in incoming:
                    if peer.name == other:
                        problems.append((member.po, peer.po, "%s conflicts with %s" % (member.po, peer.po)))
        self.po_with_problems = set(problems)
        if problems:
            code = 1
            messages = [p[2] for p in problems]
        elif ts.getMembers():
            code, messages = 2, ["Success - deps resolved"]
        else:
            code, messages = 0, ["Nothing to do"]
        record("resolveDeps %s" % code)
        return (code, messages)

    def processTransaction(self, callback=None, rpmDisplay=None):
        attempts = self.fixture.get("attempts", [{}])
        number = counter("attempt.count")
        attempt = attempts[min(number, len(attempts) - 1)]
        record("processTransaction")
        at("perform")
        for state in (callbacks.PT_DOWNLOAD, callbacks.PT_DOWNLOAD_PKGS, callbacks.PT_GPGCHECK,
                      callbacks.PT_TEST_TRANS, callbacks.PT_TRANSACTION):
            callback.event(state)
            if attempt.get("fail_at") == state:
                raise Errors.YumBaseError("failure in state %s" % state)
        members = self.tsInfo.getMembers()
        done = []
        for position, member in enumerate(members):
            action = member.output_state == constants.TS_ERASE and "erase" or "install"
            rpmDisplay.event(member.po, action, 0, 100, position + 1, len(members))
            rpmDisplay.event(member.po, action, 100, 100, position + 1, len(members))
            done.append((action == "erase" and "-" or "+") + member.name)
        record("transaction " + " ".join(done))

        class Result:
            pass
        result = Result()
        result.return_code = attempt.get("return_code", 0)
        return result
