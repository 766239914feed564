// The run object: a job's run beside the run it works for, and which run may
// send the process to the background.

#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/options.h"
#include "config/source_url.h"
#include "core/opsys.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "reports/error_report.h"
#include "transfer/downloader.h"

namespace {

std::string describe(driver::Run& run) {
    const Downloader::Proxy proxy = Downloader::proxy();
    return "source " + Options::instance().source.url + ", proxy " + proxy.host + ":" + std::to_string(proxy.port) +
           ", preferred " + std::to_string(run.resolverState->preferredNames.size()) + ", choice " +
           run.configuratorChoice.lastKey + ", current " + (&Options::instance() == &run.options() ? "yes" : "no");
}

// A job's run, made on a thread beside the request loop, starts as a copy
// of the loop's run and is current on its own thread only: what the job
// changes stays in its run, the loop's run is current on the loop's thread
// and on threads without a run, and nothing of the job's run is left once
// it ends.
TEST(Run, AJobRunIsCurrentOnItsThreadOnly) {
    Options loopOptions;
    loopOptions.source = SourceUrl("http://loop.example.test/");
    driver::Run loop(loopOptions);
    Downloader::setProxy("proxy.example.test", 3128);
    loop.resolverState->prefer("talvo-base");
    loop.configuratorChoice.lastKey = "apt";
    const std::string before = describe(loop);
    EXPECT_EQ(before, "source http://loop.example.test/, proxy proxy.example.test:3128, preferred 1, choice apt, "
                      "current yes");

    std::promise<void> changed, checked;
    std::shared_future<void> loopChecked = checked.get_future().share();
    std::string jobStart, jobChanged, jobEnd, otherThread;
    std::weak_ptr<resolver_state::RunState> jobResolver;
    std::thread job([&] {
        {
            driver::Run run(loop, loop.options());
            jobStart = describe(run);
            run.options().source = SourceUrl("http://job.example.test/");
            Downloader::setProxy("job-proxy.example.test", 8080);
            run.resolverState->prefer("talvo-panel");
            run.configuratorChoice.lastKey = "yum";
            jobResolver = run.resolverState;
            jobChanged = describe(run);
            changed.set_value();
            loopChecked.wait();
        }
        jobEnd = describe(loop);
    });
    changed.get_future().wait();
    // While the job's run lives: the loop sees its own, and so does a
    // thread that has no run.
    EXPECT_EQ(describe(loop), before);
    std::thread([&] { otherThread = describe(loop); }).join();
    checked.set_value();
    job.join();

    EXPECT_EQ(jobStart, "source http://loop.example.test/, proxy proxy.example.test:3128, preferred 1, choice apt, "
                        "current yes");
    EXPECT_EQ(jobChanged, "source http://job.example.test/, proxy job-proxy.example.test:8080, preferred 2, "
                          "choice yum, current yes");
    EXPECT_EQ(otherThread, before);
    EXPECT_EQ(jobEnd, before);
    EXPECT_EQ(describe(loop), before);
    EXPECT_TRUE(jobResolver.expired());
}

// A run nested on the main thread (a wizard's selection inside the run of
// its command line) starts from the outer run: its options, proxy, system
// overrides and records; what it derives and records stays in it, and the
// proxy variables the outer run set stay set when it ends.
TEST(Run, ANestedRunOnTheMainThreadStartsFromTheOuterAndLeavesItAsItWas) {
    for (const char* name : {"FTP_PROXY", "HTTP_PROXY"}) unsetenv(name);
    Options sessionOptions;
    sessionOptions.source = SourceUrl("http://session.example.test/");
    driver::Run session(sessionOptions);
    applyProxySettings("proxy.example.test", 3128, "", "");
    Opsys::overrides().vendor = "CentOS";
    ASSERT_EQ(Opsys().getVendor(), "CentOS");
    ReportError::set_source_url("http://session.example.test/");
    const std::string before = describe(session);

    std::weak_ptr<resolver_state::RunState> nestedResolver;
    {
        driver::Run nested(session, session.options());
        EXPECT_EQ(describe(nested), before);
        EXPECT_EQ(Opsys().getVendor(), "CentOS");
        nested.resolverState->prefer("talvo-base");
        nested.configuratorChoice.lastKey = "apt";
        ReportError(-1) << "a line of the nested run\n";
        nestedResolver = nested.resolverState;
    }
    EXPECT_EQ(describe(session), before);
    EXPECT_EQ(ReportError::collectedText(), "");
    EXPECT_EQ(Opsys().getVendor(), "CentOS");
    EXPECT_STREQ(std::getenv("HTTP_PROXY"), "proxy.example.test:3128");
    EXPECT_TRUE(nestedResolver.expired());
}

// Only the command-line run of an installation answering in XML detaches;
// a job run inside the process never does.
TEST(Run, OnlyTheCommandLineRunOfAnInstallationGoesToTheBackground) {
    struct Case {
        std::vector<std::string> args;
        bool commandLine;
        bool detaches;
    };
    const std::vector<Case> cases = {
        {{"--install-component", "panel", "--enable-xml-output"}, true, true},
        {{"--install-component", "panel", "--enable-xml-output", "--no-daemon"}, true, false},
        {{"--install-component", "panel"}, true, false},
        {{"--web-interface", "--without-ssl", "--select-product-id", "talvo", "--select-release-id", "TALVO_18_0_2", "--installation-type", "Minimal",
          "--set-user-interaction-mode", "webUI", "--enable-xml-output"},
         true, true},
        {{"--install-component", "panel", "--enable-xml-output"}, false, false},
    };
    for (const Case& c : cases) {
        std::string trace = c.commandLine ? "command line:" : "job:";
        for (const std::string& arg : c.args) trace += " " + arg;
        SCOPED_TRACE(trace);
        std::vector<std::string> args = {"wendrix"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        driver::Run commandLine(static_cast<int>(args.size()), argv.data());
        if (c.commandLine) {
            EXPECT_EQ(commandLine.goesToBackground(), c.detaches);
            continue;
        }
        EXPECT_TRUE(commandLine.options().isBackgroundInstall());
        driver::Run job(commandLine, commandLine.options());
        EXPECT_EQ(job.goesToBackground(), c.detaches);
    }
}

} // namespace
