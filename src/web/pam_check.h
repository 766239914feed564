#pragma once

// The password check of the web interface's login: only the user who runs
// the installer may log in, with that user's password, checked through PAM.
// No password is ever stored or logged.

#include <string>

// The longest password and login the check takes (the login form reads each
// into 1,024 bytes); longer ones are refused, never cut.
constexpr size_t kMaxLoginFieldBytes = 1023;

// The login name of the process's real user. Raises `error` (4, 1, 1, 3)
// when the user has no password-file entry.
std::string currentUserName();

// Whether `login` is the installer's user, exactly (letter case counts).
bool isInstallerUser(const std::string& login);

// The PAM service of the check: "system-auth" when /etc/pam.d/system-auth
// exists, else "common-auth" when /etc/pam.d/common-auth exists, else
// "other".
std::string choosePamService();

struct PasswordCheck {
    std::string login;
    std::string password;
    // The client's address, handed to PAM as the remote host.
    std::string remoteHost;
};

// Whether PAM authenticates the login with the password and its account
// management lets the account in (a locked or expired account does not get
// in). An empty login or password, a NUL byte in either, a control
// character in the login, or a text longer than kMaxLoginFieldBytes is
// refused before PAM is asked. The modules' failure delay is not slept
// here: the check returns at once, and the login page slows repeated
// failures down without blocking the server. When
// `failDelayMicroseconds` is given, it receives the delay the modules asked
// for (0 when none did).
// Raises `error` (4, 1, 1, 3) when the PAM transaction cannot be started.
bool checkPassword(const PasswordCheck& check, unsigned* failDelayMicroseconds = nullptr);
