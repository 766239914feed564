#pragma once

#include <string>
#include <vector>

// The yum helper: a small Python script that the installer carries and
// writes out unchanged, which resolves or performs one yum transaction with
// the product repositories switched on for that call only ("-e"). Its
// statuses: 0 success, 1 failure, 2 no enabled yum repository.
namespace yum_helper {

extern const char* const kPath;  // "/usr/local/qvx/bin/yum_install"
extern const char* const kText;

// The words of a command joined by blanks, as logs and summaries show it.
std::string commandText(const std::vector<std::string>& argv);

// Runs the command to its end with an empty standard input; its standard
// output and error go into the texts (the same text when both point to it).
// Gives the raw wait status. A cancellation stops the child with SIGTERM only
// when `killOnCancel`. Raises only when the child can't be started.
int run(const std::vector<std::string>& argv, std::string& output, std::string& errors, bool echo,
        bool killOnCancel);

} // namespace yum_helper
