// Starting a CGI script: its environment block, and the process with the
// socket as its standard input and output.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "web/server/cgi.h"

namespace shttpd {

namespace {

constexpr std::size_t kEnvEntries = 64;   // the variables and the terminating null
constexpr std::size_t kEnvBytes = 4096;

struct env_block {
    std::vector<std::string> vars;
    std::size_t bytes = 0;
    // A variable that does not fit is left out.
    void add(const std::string& var) {
        if (vars.size() + 1 >= kEnvEntries || bytes + var.size() + 1 > kEnvBytes) return;
        vars.push_back(var);
        bytes += var.size() + 1;
    }
};

// The header lines of the request as HTTP_NAME=value. Names that are not
// plain tokens are left out, and so is "Proxy" (HTTP_PROXY would be taken
// for the script's proxy setting).
void add_header_vars(const connection* c, env_block& env) {
    for (const char* line = next_header_line(c, nullptr); line != nullptr; line = next_header_line(c, line)) {
        const std::size_t len = std::strlen(line);
        const char* colon = static_cast<const char*>(std::memchr(line, ':', len));
        if (colon != nullptr && colon > line) {
            std::string name = "HTTP_";
            bool token = true;
            for (const char* p = line; p < colon; ++p) {
                if (*p == '-') name += '_';
                else if (std::isalnum(static_cast<unsigned char>(*p))) name += static_cast<char>(std::toupper(*p));
                else token = false;
            }
            const char* value = colon + 1;
            value += std::strspn(value, " \t");
            if (token && name != "HTTP_PROXY") env.add(name + "=" + value);
        }
    }
}

} // namespace

std::vector<std::string> cgi_environment(const connection* c, const std::string& rel, const char* path_info) {
    const shttpd_ctx* ctx = c->ctx;
    const char* root = option_or(ctx, OPT_ROOT, ".");
    const std::string base = c->path.substr(0, c->base_len);
    const std::string script = "/" + rel;
    const std::size_t slash = script.rfind('/');
    env_block env;
    env.add("GATEWAY_INTERFACE=CGI/1.1");
    env.add("SERVER_PROTOCOL=HTTP/1.1");
    env.add("REDIRECT_STATUS=200");
    env.add("SERVER_PORT=" + std::to_string(c->local_port));
    env.add(std::string("SERVER_NAME=") + option_or(ctx, OPT_AUTH_REALM, ""));
    env.add(std::string("SERVER_ROOT=") + root);
    env.add(std::string("DOCUMENT_ROOT=") + root);
    env.add(std::string("REQUEST_METHOD=") + method_name(c));
    env.add(std::string("REMOTE_ADDR=") + c->addr);
    env.add("REMOTE_PORT=" + std::to_string(c->remote_port));
    env.add(std::string("REQUEST_URI=") + c->uri);
    env.add("SCRIPT_NAME=" + script);
    env.add("SCRIPT_FILENAME=" + script.substr(slash + 1));
    env.add("PATH_TRANSLATED=" + base + script);
    if (c->ch.content_type != nullptr) env.add(std::string("CONTENT_TYPE=") + c->ch.content_type);
    if (c->query) env.add("QUERY_STRING=" + *c->query);
    if (path_info != nullptr) env.add(std::string("PATH_INFO=/") + path_info);
    if (c->ch.has_content_length) env.add("CONTENT_LENGTH=" + std::to_string(c->ch.content_length));
    for (const char* name : {"PATH", "LD_LIBRARY_PATH", "PERLLIB"})
        if (const char* value = std::getenv(name)) env.add(std::string(name) + "=" + value);
    if (c->user[0] != '\0') {
        env.add(std::string("REMOTE_USER=") + c->user);
        env.add("AUTH_TYPE=Digest");
    }
    if (const char* list = option(ctx, OPT_CGI_ENV)) {
        for (const char* p = list;;) {
            p += std::strspn(p, ", \t");
            const std::size_t len = std::strcspn(p, ", \t");
            if (len == 0) break;
            env.add(std::string(p, len));
            p += len;
        }
    }
    add_header_vars(c, env);
    return env.vars;
}

pid_t start_cgi(const connection* c, const std::string& dir, const std::string& name,
                const std::vector<std::string>& env, int sock) {
    const char* interp = option(c->ctx, OPT_CGI_INTERP);
    const std::string program = interp != nullptr ? std::string(interp) : "./" + name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    if (interp != nullptr) argv.push_back(const_cast<char*>(name.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& var : env) envp.push_back(const_cast<char*>(var.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_adddup2(&actions, sock, 0);
    posix_spawn_file_actions_adddup2(&actions, sock, 1);
    if (c->ctx->error_log != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(c->ctx->error_log), 2);
    // Its own process group, so that the script's children end with it; the
    // default signal actions and an empty mask, whatever the server uses.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        if (interp != nullptr) log_error(E_LOG, c, "redirect: exec(%s %s): %s", interp, name.c_str(), std::strerror(rc));
        else log_error(E_LOG, c, "redirect: exec(%s): %s", name.c_str(), std::strerror(rc));
        return -1;
    }
    return pid;
}

void stop_cgi(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    // Reaped already (by us or by a SIGCHLD handler): the group is gone
    // with it, and its number may belong to someone else by now.
    if (got < 0 && errno == ECHILD) return;
    // A group outlives its leader while a member lives: its number is not
    // given out again until then.
    ::kill(-pid, SIGKILL);
    if (got == pid) return;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace shttpd
