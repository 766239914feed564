#pragma once

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/options.h"
#include "core/run_records.h"
#include "driver/configurator_choice.h"
#include "resolver/resolver_state.h"

class Source;

namespace driver {

// How far a run's work has come: the lines that close its failure report
// follow it (handlers.h), so that a failure says packages were not
// installed only when the package step itself failed.
enum class Reached {
    start,        // no package changed yet
    packageStep,  // the back end installs, updates or removes the packages
    patches,      // the package changes were made; the patches are applied
    buildCheck,   // ...; the build descriptions are fetched again and compared
    settings,     // ...; the installation settings are saved
};

// The inputs of the last configurator choice of a run, and the notice of
// its configurator (configurator_choice.h).
struct ConfiguratorChoice {
    std::string lastKey;
    std::optional<std::string> notice;
};

// One run of the installer: the run of the process's command line, a
// wizard's selection of releases, a web job, a test's run. It owns what the
// run needs beside the objects of its installation: the records of the
// layers below (core/run_records.h; each layer lists its own in
// <layer>/<layer>_records.h: the options and the command line's switches,
// the download settings, the operating-system overrides, the error report,
// the installed-patches database and the others), the resolver's
// preferences, the configurator choice, the readers of installed packages
// and how far the run's work has come. Two runs in one process share none of
// it; what is one per process by nature (the log, the lock, the status
// segment, cancellation, the environment, the language of the messages)
// stays outside. A run on the main thread that set a proxy in the
// environment takes it out again when it ends; a run nested in one that had
// set it leaves it to that one.
//
// The driver names its run: a function that needs it takes it as an
// argument. The layers below find the records of the current run: a run is
// current from construction to destruction (runs nest; the one before is
// current again afterwards). A run made on the process's main thread is
// current on every thread that has none of its own (a run's download
// threads); one made on another thread (a web job beside the request loop)
// is current on that thread only.
class Run {
public:
    // What the run is: the process's own run of its command line, or a job
    // run for it (a web job, a wizard step, a test's run).
    enum class Kind { commandLine, job };

private:
    // First, so that it goes last: the other members may read the records
    // (the options) as they go.
    RunRecords records;
    Kind kind_ = Kind::job;
    // Whether the proxy variables of the environment were ours already when
    // the run began: then they are an outer run's, which takes them out.
    bool proxyEnvironmentBefore;

public:
    // The options are built on first use from the command line: the
    // process's (Options::argc, Options::argv), or the one given. A run of
    // the command line given is the process's command-line run.
    Run();
    Run(int argc, char** argv);
    // Options built already.
    explicit Run(Options options);
    // A job run for `outer` (a web job, a wizard's selection) with its own
    // options (a copy of the outer's, as a rule). It starts with a copy of
    // each of the outer's records (the proxy, the operating-system overrides
    // and the description of the running system among them), of the
    // resolver's preferences and logged problems, of the configurator
    // choice, the yum road and the start time. The current reader of
    // installed packages is the outer's, which keeps it (the reader belongs
    // to the repository the job works on); a reader the job makes is its own.
    Run(const Run& outer, Options options);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Options& options();
    Kind kind() const { return kind_; }

    // Whether the start-up goes to the background before it takes the lock
    // (an installation answering in XML): for the run of the process's
    // command line only; a job inside a process never detaches it.
    bool goesToBackground();

    ConfiguratorChoice configuratorChoice;
    // The preferred packages of the loaded build descriptions and the
    // problems the run's resolvers logged already.
    const std::shared_ptr<resolver_state::RunState> resolverState = std::make_shared<resolver_state::RunState>();
    // Every reader of installed packages the run made, and the current one
    // (system_package_source.h). A reader lets go of its repository when
    // that ends first.
    std::vector<std::unique_ptr<Source>> systemReaders;
    Source* systemReader = nullptr;
    // How the configurator choice makes yum's configurator: the run it
    // starts in gives its own, the outermost run the standard one.
    YumRoad yumRoad = YumRoad::standard();
    // The one instant that names the run's separate log and backups (a
    // restarted image goes on with its first image's).
    std::time_t startTime = 0;

    // Where the run's work is now. The parts after the patches count only
    // once the patches were reached: a check at the end of a run that
    // changed nothing still changed nothing.
    void reach(Reached part) {
        if (part > Reached::patches && reachedPart < Reached::patches) return;
        reachedPart = part;
    }
    Reached reached() const { return reachedPart; }
    // A run made for part of this one's work (the wizard's selection) hands
    // on how far it came, so that this run's failure report says it.
    void absorb(const Run& part) { reachedPart = std::max(reachedPart, part.reachedPart); }

private:
    Reached reachedPart = Reached::start;
};

} // namespace driver
