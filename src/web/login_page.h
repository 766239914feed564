#pragma once

// The login page: the installer's user logs in with the password of the
// account (PAM), and may switch the page's language first.

#include <string>

class Backend;
struct callback_arg;
struct Session;

// The whole reply to a request that is not logged in: the login page, or,
// for a posted login that PAM accepts, the session logged in under a fresh
// id (`session` then points to it) and a page that loads "/summary.html".
// A wrong login gives the failed-login page. Password attempts wait their
// turn (takeLoginTurn); over plain HTTP they are taken only from loopback.
// The typed password is never sent back.
void handleLoginPage(callback_arg* request, Backend& backend, Session*& session);

// Appends the "login_locale" selector of the offered languages to `output`,
// the current one selected; with `submitOnChange` a change submits the form.
void buildLanguageSelector(std::string& output, bool submitOnChange);
