#pragma once

#include <ctime>
#include <string>

#include "catalogue/required_installer.h"
#include "transfer/download_progress.h"
#include "transfer/downloader.h"

class BuildManager;
class SourceUrl;

// Replacing the running installer by another version: the binary the
// catalogue requires is fetched into a root-only cache, checked (its MD5,
// then the version it reports) and executed in place of this process, which
// keeps its id, its open files (the installer lock among them) and its log.
// At start-up a checked binary in the cache newer than this one takes over.
namespace SelfUpgrade {

// "/var/cache/orventhal_installer/", created (mode 0700) when missing.
std::string get_cache_directory();

// The name a binary has in the cache: the default binary name, "_" and the
// required version; without one, the highest version in the cache above
// this installer's own, or the own version.
std::string get_cached_binary_name();

// The command line that lets a restarted wizard ("textUI") or web interface
// ("webUI") go on where this process stopped: the own arguments, the source,
// the target, the proxy without its password, the selected releases of the
// catalogue (may be null), "--disable-browser" and the interaction mode; a
// null pointer ends it. Valid until the next call. The proxy password goes
// into the environment instead, where only the restarted image reads it (and
// restart leaves out a password option among the own arguments).
char** get_arguments_with_state(const char* userInteractionMode, const SourceUrl& source,
                                const std::string& targetDir, const Downloader::Proxy& proxy,
                                const BuildManager* catalogue);

// Executes the cached binary with `arguments` (left unchanged), the first
// replaced by the binary's path and the options whose values are secrets
// left out: a proxy password among them is handed over in the environment
// (kProxyPasswordVariable) unless the caller put one there. Checks the
// binary (and the cache) once more right before; a binary that fails the
// check raises `error`. Does not return when the binary runs; when it cannot
// be executed, raises `error` "Can't re-run Wendrix: " with the system's
// text, and this process goes on with its environment as it was. A
// cancellation (a termination signal) that came before raises the
// interruption instead of the restart.
[[noreturn]] void restart(char** arguments);
// The same for a binary that a download in another run (a job's) checked
// against `md5`: the check right before is against that sum, whatever this
// run's record says.
[[noreturn]] void restart(char** arguments, const std::string& md5);

// The start-up switch to a newer checked binary of the cache, with the
// process's own arguments. Returns when there is none (or the cache is not
// safe to run from).
void runFromCache();

// Fetches the required binary (requiredBinary()) from the installation
// source's directory into the cache and checks it. Raises `error` ending
// with err_unable_to_satisfy_version on every failure; before anything is
// fetched when this run restarted into a downloaded binary already.
// `makeProgress` shows the transfers (none when empty).
void download(const std::string& source, const DownloadProgressSinkMaker& makeProgress = {});

// The first blank-delimited word of the file (an MD5 sum); raises
// err_self_upgrade_no_md5sum when there is none.
std::string read_md5sum_file(const std::string& path);

// What the binary prints first on "--print-version-of-this-binary"; empty
// when it prints nothing, fails, or runs for longer than a few seconds.
std::string get_binary_version(const std::string& path);

// A restarted image goes on with the run of the image before it. The run's
// first call reads (and removes from the environment) what the restart left
// there; it gives the start time of the run: the first image's, or `now`.
// This record and the restart arguments belong to the run
// (updates/updates_records.h).
std::time_t continueRun(std::time_t now);
// Whether this image was started by a restart (continueRun called).
bool continuesRun();

// The environment variable that tells a restarted image it goes on with a
// run (see also kProxyPasswordVariable of the options).
extern const char* const kContinuationVariable;   // "WENDRIX_CONTINUED_RUN"

} // namespace SelfUpgrade
