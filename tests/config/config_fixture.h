#pragma once

// A fresh configuration world per test: no configuration files in the home
// directory (a private tmpfs, see tests/support/sandbox.cpp), none of the
// variables the configuration reads, the run's switches at their start
// values, and no Options singleton.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "config/options.h"
#include "config/config_records.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace wxconfig {

inline std::string home() { return get_home_dir(); }

// The text of a message key formatted with the values, as the code builds it.
template <typename... Args>
std::string text(const char* key, const Args&... args) {
    boost::format format = messageFormat(key);
    (void)std::initializer_list<int>{((void)(format % args), 0)...};
    return format.str();
}

class ConfigTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "TALVO_INSTALLER_DEBUG", "WX_WEB_UI_DEFAULT_PAGE_OVERRIDE",
                                 "WENDRIX_STATUS_COOKIE", "WEB_SECRET", "WX_TEST_SOURCE_PASSWORD"})
            unsetenv(name);
        setenv("LC_ALL", "C", 1);
        Messages::getLocale();
        clearHome();
        Options::argc = 0;
        Options::argv = nullptr;
        logScope.emplace();
    }

    void TearDown() override {
        clearHome();
        Options::argc = 0;
        Options::argv = nullptr;
    }

    static void clearHome() {
        for (const char* name : {".wendrixrc", ".config", ".wendrix", "rel"}) {
            boost::system::error_code ec;
            boost::filesystem::remove_all(home() + "/" + name, ec);
        }
    }

    // Writes the rc file in the home directory.
    static void writeRc(const std::string& content) { wxtest::writeFile(home() + "/.wendrixrc", content, 0600); }

    static void writeSettings(const std::string& content) {
        boost::filesystem::create_directories(home() + "/.wendrix");
        wxtest::writeFile(home() + "/.wendrix/options.ini", content, 0600);
    }

    // Builds the configuration from a command line (the program name is added).
    std::unique_ptr<Options> build(const std::vector<std::string>& args) {
        words = args;
        words.insert(words.begin(), "wendrix");
        pointers.clear();
        for (std::string& w : words) pointers.push_back(&w[0]);
        pointers.push_back(nullptr);
        return std::make_unique<Options>(static_cast<int>(words.size()), pointers.data());
    }

    // The error that building from the command line raises, as failureOf
    // describes it ("none" when there is none).
    std::string buildFailure(const std::vector<std::string>& args) {
        return wxtest::failureOf([&] { build(args); });
    }

    // The text of the option parser's exception, or "" when none is raised.
    std::string parserError(const std::vector<std::string>& args) {
        try {
            build(args);
        } catch (const error& e) {
            ADD_FAILURE() << "an error instead of a parser exception: " << e.getMessages();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    std::vector<std::string> words;
    std::vector<char*> pointers;
    // Each case's run (tests/support/sandbox.cpp) holds its options, its
    // switches and the operating-system overrides.
    std::optional<Log::Scope> logScope;
};

} // namespace wxconfig
