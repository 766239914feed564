#pragma once

// Starting CGI scripts (cgi.cpp), for the CGI channel.

#include <string>
#include <sys/types.h>
#include <vector>

#include "web/server/defs.h"

namespace shttpd {

// The script's environment: the request's variables, a few of the
// server's own, the `cgi_env` items and the request's header lines, as many
// as fit in 63 entries and 4096 bytes. `rel` is the script below the base.
std::vector<std::string> cgi_environment(const connection* c, const std::string& rel, const char* path_info);

// Runs the script `name` (or the `cgi_interp` program with it) in `dir`,
// with `sock` as its standard input and output and nothing else of ours.
// The process id, or -1 (logged).
pid_t start_cgi(const connection* c, const std::string& dir, const std::string& name,
                const std::vector<std::string>& env, int sock);

// Ends the script and its process group and reaps it.
void stop_cgi(pid_t pid);

} // namespace shttpd
