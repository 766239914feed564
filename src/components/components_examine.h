#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"
#include "common/checked_pointer.h"

class ComponentManager;
class FileFetcher;

// Turns one line of a checking script's error text into a line of the
// report. The default drops white space at both ends and indents by two
// blanks.
class ExamineResultFormatter {
public:
    virtual ~ExamineResultFormatter() = default;
    virtual std::string format(const std::string& line);
};

// The checking scripts that the builds and components of the current
// selection declare: collected once, when made, then fetched from the source
// and run before (or after) the installation. Scripts that do not pass leave
// a result; exit code 2 makes it critical, any other non-zero code a warning.
//
// Neither the component manager nor the fetcher is owned; both must outlive
// the object.
class ComponentsExamine {
public:
    // One collected examination.
    class Examination {
    public:
        Examination(const ExamineEntry& entry, const std::string& owner);

        // context + script, as written.
        std::string getScriptPath() const;
        // context + launcher, or "" without a launcher.
        std::string getLauncherPath() const;

        // Two builds' scripts of one relative name are two scripts: the
        // paths (context included) are compared, and the scope, name and
        // options; the owner is not.
        bool operator==(const Examination& other) const;

        std::string scope;
        std::string name;
        std::string script;
        std::string launcher;
        std::string options;
        std::string context;
        std::string owner;   // the declaring component, or the build's release name
    };

    // One examination that did not pass.
    struct Result {
        std::string name;
        std::string output;
        std::string error;
        bool critical = false;
    };

    typedef std::vector<Examination> examinations_t;
    typedef std::vector<Result> results_t;

    // How long one script may run before it is stopped with a critical result.
    static constexpr std::chrono::seconds kDefaultTimeLimit{10 * 60};

    // Collects the examinations of the components to be installed (and of
    // their builds) in the manager's walking order.
    ComponentsExamine(const ComponentManager* manager, FileFetcher* fetcher);
    ComponentsExamine(const ComponentsExamine&) = delete;
    ComponentsExamine& operator=(const ComponentsExamine&) = delete;

    // True when no pre-installation script left a result.
    bool doPreExamine();
    // False when a pre-installation script left a critical result.
    bool doPreExamineAndCheckForCriticalIssues();
    // True when no post-installation script left a result.
    bool doPostExamine();

    // Each result's name on a line, then the lines of its error text through
    // the formatter; "" for no results.
    static std::string getResultsText(ExamineResultFormatter& formatter, const results_t& results);
    // The same with what each check found: the lines of its output, then
    // those of its error text, empty lines left out; for the administrator
    // who decides whether to go on.
    static std::string getFindingsText(ExamineResultFormatter& formatter, const results_t& results);

    // Adds the entry to the list its scope and the kind of operation choose
    // (1 install, 2 upgrade, 3 up2date, 4 error) unless an equal one is there.
    void addExamination(const ExamineEntry& entry, int32_t kind, const std::string& owner);

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit = limit; }

    examinations_t preExaminations;
    examinations_t postExaminations;
    results_t preResults;
    results_t postResults;

private:
    bool runList(const char* operation, const char* stepId, const examinations_t& list, results_t& results);
    void runExaminations(const examinations_t& list, results_t& results);
    void runOne(const Examination& examination, results_t& results);

    checked_pointer<FileFetcher> fetcher;
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
};
