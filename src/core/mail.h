#pragma once

#include <string>

// Hands a report to the system's mail command: "mail -s SUBJECT -- RECIPIENT"
// with the body on its standard input. Never raises, as it runs on the way
// out of the program: a recipient that is empty, begins with "-" or holds
// blanks or control characters is not mailed and a warning is logged; a mail
// command that cannot be started is reported on standard error together with
// the whole body; a failed delivery is logged.
void sendMail(const std::string& recipient, const std::string& subject, const std::string& body);
