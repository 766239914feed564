#pragma once

#include <cstddef>
#include <sstream>
#include <string>

#include "packages/package.h"
#include "resolver/resolution.h"

class BuildManager;
class ComponentManager;
class Repository;

// The error report: text gathered during the whole run (package tools'
// output, the administrator's answers) and a few fixed sections, handed to
// the error-report utility when an installation fails and the consent and
// the build allow it. Nothing here ever stops an installation: failures are
// logged at level 2 and forgotten.
//
// An object is a writer: text written through it is appended to the report
// and, at a level of 0 or more, also logged raw at that level (-1: the
// report only). Everything else belongs to the run (reports/reports_records.h).
class ReportError {
public:
    explicit ReportError(int level) : level(level) {}
    ReportError& operator<<(const std::string& text);

    // A writer for the layers below that must not know this class.
    static SummaryWriter writer(int level);

    // "Wendrix VERSION (built on DATE revision REVISION)".
    static void set_installer_version(const std::string& version, const std::string& date,
                                      const std::string& revision);
    // The source as the administrator gave it; its password never leaves.
    static void set_source_url(const std::string& source);
    // Keeps the version for the utility when the feedback product is the
    // product's ("zeq-sn"/"zeq", "zeq-mn"/"zeqmn", "talvo"/"talvo").
    static void set_product_version(const std::string& productId, const std::string& version);
    static void set_to_install(const std::string& text);
    // The to-install summary of the selection; what was written before a
    // failure stays (the failure is logged).
    static void set_to_install(BuildManager* catalogue, ComponentManager* components);
    // "==== Packages ======================", a line end and the packages
    // report's text form.
    static void set_packages(const cpkgs_t& packages, Repository* repository);
    static void set_packages(const std::string& text);
    // A value that must never leave the host: every whole occurrence in a
    // sent report becomes "***" (maskedSecrets: values of fewer than four
    // characters are masked only where the command line names them). Empty
    // values are ignored.
    static void addSecret(const std::string& value);

    // Writes the utility now unless this run did already; never raises.
    static void install_utility();
    // Writes and labels the utility once per run; raises when its
    // directory is not root's alone or the file cannot be written.
    static std::string prepare_utility();
    // Every argument of the process as the log shows it (the values of
    // secret options and of the secret installation settings masked; before
    // the build declares any setting, the value of every NAME=value word),
    // each followed by one blank.
    static std::string command_line();

    // Sends the report with `summary` first when allowed, then clears the
    // collected text in any case; never raises.
    void send(const std::string& summary);

    static const char* const kUtilityPath;   // "/usr/local/qvx/admin/bin/send-error-report"
    // The longest collected text handed over, in bytes. The report goes by
    // mail, and mail servers commonly refuse messages above 10 MB; kept for
    // root instead, each failure would add a file as large as every tool's
    // output. A longer text keeps its first kReportHead bytes and its last
    // bytes (the failure, written last), with a line saying how much was
    // left out between them; so does a summary longer than kLongestSummary
    // (a failure that quotes a tool's whole output), and the sections between
    // them stay whole.
    static constexpr std::size_t kLongestReport = 4 << 20;
    static constexpr std::size_t kReportHead = 1 << 20;
    static constexpr std::size_t kLongestSummary = 64 << 10;
    static constexpr std::size_t kSummaryHead = 16 << 10;
    // The text send() would hand over: the summary, the sections and the
    // collected text, secrets masked, bounded as above.
    static std::string assemble(const std::string& summary);
    static std::string collectedText();
    static const std::string& productVersion();

private:
    int level;
};

// The execution summary's writer, as the drivers and back ends name it.
typedef ReportError ExecutionSummary;
