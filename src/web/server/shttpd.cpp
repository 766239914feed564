// The server context: options from the argument vector and, unless the
// caller passes its whole option set, the configuration file; their
// setters, TLS set-up, error reporting.

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <grp.h>
#include <pwd.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "web/server/defs.h"

// Builds a server context from the option table's defaults, then the configuration file if wanted,
// then the argument vector, each overwriting the one before. Only after the last value is stored
// do the setters run, in table order, to open ports, switch user, open logs and start workers. The
// same setters serve later changes through change_option, which points the context's
// setter_problem at a string so that a refusal is reported back; with that pointer null,
// setter_error ends the process. Teardown stops the workers before it releases what they use.
const char* const shttpd_version = "1.41";

namespace shttpd {

void close_listeners(shttpd_ctx* ctx);
void open_listeners(shttpd_ctx* ctx, const char* ports);
void start_workers(shttpd_ctx* ctx, int count);
void stop_workers(shttpd_ctx* ctx);

namespace {

// A null default leaves the option unset at start. A null setter means that changing the option
// only stores its text, for other code to read through option().
struct option_spec {
    const char* name;
    const char* description;
    const char* default_value;
    void (*setter)(shttpd_ctx* ctx, const char* value);
};

void set_ports(shttpd_ctx* ctx, const char* value) { open_listeners(ctx, value); }

void set_cfg_uri(shttpd_ctx* ctx, const char* value) { register_options_page(ctx, value); }

void set_inetd(shttpd_ctx* ctx, const char* value) { ctx->inetd = is_yes(value); }

// Takes a user name, not a number. Both group steps come before setuid, because a process that has
// given up root may no longer change its groups. Each failure returns at once, so a refused group
// change never goes on to the user change.
void set_uid(shttpd_ctx* ctx, const char* value) {
    const passwd* pw = getpwnam(value);
    if (pw == nullptr) return setter_error(ctx, "%s: unknown user [%s]", "set_uid", value);
    if (setgid(pw->pw_gid) != 0)
        return setter_error(ctx, "%s: setgid(%s): %s", "set_uid", value, std::strerror(errno));
    // Leave root's supplementary groups behind with its user id.
    if (initgroups(pw->pw_name, pw->pw_gid) != 0)
        return setter_error(ctx, "%s: setgid(%s): %s", "set_uid", value, std::strerror(errno));
    if (setuid(pw->pw_uid) != 0) setter_error(ctx, "%s: setuid(%s): %s", "set_uid", value, std::strerror(errno));
}

// The old log stays when the new file does not open.
void open_log(shttpd_ctx* ctx, std::FILE** log, const char* path) {
    // Appends to an existing log. The "e" sets close-on-exec, so a program started through exec
    // does not inherit the descriptor.
    std::FILE* opened = std::fopen(path, "ae");
    if (opened == nullptr) return setter_error(ctx, "cannot open log file %s: %s", path, std::strerror(errno));
    if (*log != nullptr) std::fclose(*log);
    *log = opened;
}

void set_access_log(shttpd_ctx* ctx, const char* value) { open_log(ctx, &ctx->access_log, value); }
void set_error_log(shttpd_ctx* ctx, const char* value) { open_log(ctx, &ctx->error_log, value); }

// The new list replaces the old one only when every item parses.
void set_acl(shttpd_ctx* ctx, const char* value) {
    // Collects the parsed items apart from ctx->acl, so that a bad item late in the list leaves
    // the rules in force untouched. A value holding nothing but separators parses as an empty list
    // and clears the rules.
    std::vector<acl_entry> fresh;
    char problem[256] = "";
    const char* p = value;
    while (*p != '\0' && problem[0] == '\0') {
        const std::size_t skip = std::strspn(p, ", \t");
        p += skip;
        const std::size_t len = std::strcspn(p, ", \t");
        // Only separators were left, as after a trailing comma: the list is finished, which is no
        // error.
        if (len == 0) break;
        char item[128];
        std::snprintf(item, sizeof item, "%.*s", static_cast<int>(len), p);
        p += len;
        char flag = 0;
        // The mask length starts at 32, so an item without "/x" stands for a single address.
        unsigned a, b, c, d, n = 32;
        int end = 0;
        if (std::sscanf(item, "%c%u.%u.%u.%u%n", &flag, &a, &b, &c, &d, &end) != 5 ||
            (item[end] != '\0' && (item[end] != '/' || std::sscanf(item + end, "/%u%n", &n, &end) != 1)))
            std::snprintf(problem, sizeof problem, "[%s]: subnet must be [+|-]x.x.x.x[/x]", item);
        else if (flag != '+' && flag != '-')
            std::snprintf(problem, sizeof problem, "flag must be + or -: [%s]", item);
        else if (a > 255 || b > 255 || c > 255 || d > 255)
            std::snprintf(problem, sizeof problem, "bad ip address: [%s]", item);
        else if (n > 32)
            std::snprintf(problem, sizeof problem, "bad subnet mask: %d [%s]", static_cast<int>(n), item);
        if (problem[0] != '\0') break;
        fresh.push_back({flag, (a << 24) | (b << 16) | (c << 8) | d, n == 0 ? 0 : 0xffffffffu << (32 - n)});
    }
    if (problem[0] != '\0') return setter_error(ctx, "%s", problem);
    ctx->acl = std::move(fresh);
}

// Counts above 64 are cut to 64. For 1, less, or text that is no number, nothing is started here;
// at start-up init_context then supplies the single worker.
void set_threads(shttpd_ctx* ctx, const char* value) {
    const long n = std::strtol(value, nullptr, 10);
    if (n > 1) start_workers(ctx, static_cast<int>(n > 64 ? 64 : n));
}

// The position of a row is its index in ctx->options, so the rows must stay in step with the
// option_index values. The order also decides when setters run: "ports" comes before "uid", so
// listeners open with the starting user's rights, while the log files are opened and the workers
// started after the switch.
const option_spec kOptions[NUM_OPTIONS] = {
    {"root", "\tWeb root directory", ".", nullptr},
    {"index_files", "Index files", "index.html,index.htm,index.php,index.cgi", nullptr},
    {"ssl_cert", "SSL certificate file", nullptr, nullptr},
    {"ssl_protocols", "SSL protocols (if empty, enable all except SSLv2 and SSLv3)", "", nullptr},
    {"ssl_ciphers", "SSL ciphers list", "HIGH:!aNULL:!MD5", nullptr},
    {"ports", "Listening ports", "80", set_ports},
    {"dir_list", "Directory listing", "yes", nullptr},
    {"cfg_uri", "Config uri", nullptr, set_cfg_uri},
    {"protect", "URI to htpasswd mapping", nullptr, nullptr},
    {"cgi_ext", "CGI extensions", "cgi,pl,php", nullptr},
    {"cgi_interp", "CGI interpreter", nullptr, nullptr},
    {"cgi_env", "Additional CGI env vars", nullptr, nullptr},
    {"ssi_ext", "SSI extensions", "shtml,shtm", nullptr},
    {"auth_realm", "Authentication domain name", "example.invalid", nullptr},
    {"auth_gpass", "Global passwords file", nullptr, nullptr},
    {"auth_PUT", "PUT,DELETE auth file", nullptr, nullptr},
    {"inetd", "Inetd mode", "no", set_inetd},
    {"uid", "\tRun as user", nullptr, set_uid},
    {"access_log", "Access log file", nullptr, set_access_log},
    {"error_log", "Error log file", nullptr, set_error_log},
    {"mime_types", "Additional mime types list", nullptr, nullptr},
    {"aliases", "Path=URI mappings", nullptr, nullptr},
    {"acl", "\tAllow/deny IP addresses/subnets", nullptr, set_acl},
    {"threads", "Number of worker threads", "1", set_threads},
};

// For start-up only: an unknown name ends the process inside log_error, so the -1 never reaches
// set_option as an index. find_option_index is the lookup that returns to its caller.
int find_option(const char* name) {
    for (int i = 0; i < NUM_OPTIONS; ++i)
        if (std::strcmp(kOptions[i].name, name) == 0) return i;
    log_error(E_FATAL, nullptr, "no such option: [%s]", name);
    return -1;
}

// Stores the text without running the setter. A later call for the same name therefore simply
// replaces the value, and init_context applies just the final one.
void set_option(shttpd_ctx* ctx, const char* name, const char* value) { ctx->options[find_option(name)] = value; }

[[noreturn]] void usage(const char* prog) {
    std::fprintf(stderr, "SHTTPD version %s (c) the wendrix developers\nusage: %s [options] [config_file]\n",
                 shttpd_version, prog);
    std::fprintf(stderr, "  -A <htpasswd_file> <realm> <user> <passwd>\n");
    for (const auto& o : kOptions) {
        std::fprintf(stderr, "  -%s\t%s", o.name, o.description);
        if (o.default_value != nullptr) std::fprintf(stderr, " (default: %s)", o.default_value);
        std::fputc('\n', stderr);
    }
    std::exit(1);
}

// The vector's shape: pairs of "-name value", then perhaps the file name.
const char* check_vector(int argc, char* argv[]) {
    // Steps over two words at a time and tests only the first of each pair, so a value may itself
    // begin with "-". With "prog -ports 8080 my.conf", i goes from 1 to 3, which is argc - 1, and
    // "my.conf" is returned. A name without a value, or more than one word left over, ends in
    // usage().
    int i = 1;
    for (; i < argc; i += 2) {
        if (argv[i][0] != '-') break;
        if (i + 1 >= argc) usage(argv[0]);
    }
    if (i == argc) return nullptr;
    if (i == argc - 1) return argv[i];
    usage(argv[0]);
}

void read_config_file(shttpd_ctx* ctx, const char* path, bool named) {
    std::FILE* f = std::fopen(path, "re");
    if (f == nullptr) {
        // Only a file that was asked for by name has to exist; without the default one the server
        // starts on its defaults and the argument vector.
        if (named) log_error(E_FATAL, nullptr, "cannot open config file %s: %s", path, std::strerror(errno));
        return;
    }
    log_error(E_LOG, nullptr, "Loading config file %s", path);
    char line[8192];
    int number = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        ++number;
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] == '#' || line[0] == '\0') continue;
        // A "#" anywhere starts a comment, so a value in this file cannot contain one.
        line[std::strcspn(line, "#")] = '\0';
        // Cuts the line in place into name and value: "ports   80 " becomes "ports" and "80".
        // Blanks inside the value are kept; only those around it go.
        char* name = line + std::strspn(line, " \t");
        char* value = name + std::strcspn(name, " \t");
        if (*value != '\0') *value++ = '\0';
        value += std::strspn(value, " \t");
        std::size_t len = std::strlen(value);
        while (len > 0 && (value[len - 1] == ' ' || value[len - 1] == '\t')) value[--len] = '\0';
        if (*name == '\0' || *value == '\0') {
            // Closed first, since the fatal log_error does not return.
            std::fclose(f);
            log_error(E_FATAL, nullptr, "line %d in %s is invalid", number, path);
        }
        set_option(ctx, name, value);
    }
    std::fclose(f);
}

// Without a named file, looks beside the program: "/opt/x/shttpd" gives "/opt/x/shttpd.conf". A
// program name without a slash gives a path relative to the working directory.
std::string config_file_name(const char* prog, const char* named) {
    if (named != nullptr) return named;
    const char* slash = std::strrchr(prog, '/');
    if (slash != nullptr) return std::string(prog, static_cast<std::size_t>(slash - prog) + 1) + "shttpd.conf";
    return "shttpd.conf";
}

} // namespace

// Returns -1 for an unknown name, which the caller must rule out before passing the index to
// option_name, option_description or change_option; those do not check it.
int find_option_index(const char* name) {
    for (int i = 0; i < NUM_OPTIONS; ++i)
        if (std::strcmp(kOptions[i].name, name) == 0) return i;
    return -1;
}

const char* option_name(int index) { return kOptions[index].name; }
const char* option_description(int index) { return kOptions[index].description; }

// Runs the setter first and stores the value only if it raised no problem, so a refused change
// keeps the old text and returns false with the reason in `problem`.
bool change_option(shttpd_ctx* ctx, int index, const char* value, std::string& problem) {
    // The setter may replace the value itself (cfg_uri frees the old
    // registrations): it gets a copy of its own.
    std::string copy = value;
    if (kOptions[index].setter != nullptr) {
        std::string refused;
        ctx->setter_problem = &refused;
        kOptions[index].setter(ctx, copy.c_str());
        // `refused` is local to this block, so the context must not keep pointing at it; a null
        // pointer also makes setter errors fatal again.
        ctx->setter_problem = nullptr;
        if (!refused.empty()) {
            problem = refused;
            return false;
        }
    }
    // An empty value unsets the option: option() then returns null and option_or() its fallback.
    if (copy.empty()) ctx->options[index].reset();
    else ctx->options[index] = std::move(copy);
    return true;
}

// Returns only while change_option is collecting problems; otherwise the fatal log_error exits,
// which is why the pointer can be used below without another test. Setters must still return after
// calling it.
void setter_error(shttpd_ctx* ctx, const char* format, ...) {
    char message[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    if (ctx == nullptr || ctx->setter_problem == nullptr) log_error(E_FATAL, nullptr, "%s", message);
    log_error(E_LOG, nullptr, "%s", message);
    // Keeps the first problem when a setter reports several.
    if (ctx->setter_problem->empty()) *ctx->setter_problem = message;
}

// The pointer refers to the string held in the context, so it is good only until that option is
// changed or the context is freed.
const char* option(const shttpd_ctx* ctx, option_index index) {
    const std::optional<std::string>& value = ctx->options[index];
    return value ? value->c_str() : nullptr;
}

const char* option_or(const shttpd_ctx* ctx, option_index index, const char* fallback) {
    const char* value = option(ctx, index);
    return value != nullptr ? value : fallback;
}

// Monotonic time has no relation to the calendar; only differences between two results mean
// anything. For example, 5 s and 250000000 ns give 5250.
std::int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Compares exactly and with case, so "Yes" counts as no, as does null.
bool is_yes(const char* value) {
    if (value == nullptr) return false;
    for (const char* word : {"1", "yes", "true", "jawohl"})
        if (std::strcmp(value, word) == 0) return true;
    return false;
}

// Messages without a connection go to standard error alone. Those with one also go to the error
// log if it is open, and skip standard error in inetd mode, where the standard streams normally
// belong to the client. E_FATAL exits with status 1 after the writing is done.
void log_error(int flags, const connection* c, const char* format, ...) {
    char message[16384];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    if (c == nullptr || !c->ctx->inetd) std::fprintf(stderr, "%s\n", message);
    if (c != nullptr && c->ctx->error_log != nullptr) {
        char when[64];
        const std::time_t now = std::time(nullptr);
        tm parts{};
        std::strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y", localtime_r(&now, &parts));
        // The line is cut to 16383 characters.
        std::fprintf(c->ctx->error_log, "%.16383s\n",
                     (std::string("[") + when + "] [error] [client " + c->addr + "] \"" +
                      (!c->request_line.empty() ? c->request_line : "-") + "\" " + message).c_str());
        std::fflush(c->ctx->error_log);
    }
    if ((flags & E_FATAL) != 0) std::exit(1);
}

shttpd_ctx* new_context() {
    auto* ctx = new (std::nothrow) shttpd_ctx;
    if (ctx == nullptr) log_error(E_FATAL, nullptr, "cannot allocate shttpd context");
    for (int i = 0; i < NUM_OPTIONS; ++i)
        if (kOptions[i].default_value != nullptr) ctx->options[i] = kOptions[i].default_value;
    return ctx;
}

void free_context(shttpd_ctx* ctx) {
    // The connections end first: their callbacks' last call may still use
    // the registrations and options.
    stop_workers(ctx);
    close_listeners(ctx);
    // The logs close after the workers have stopped, since log_error writes to error_log through a
    // connection's context.
    if (ctx->access_log != nullptr) std::fclose(ctx->access_log);
    if (ctx->error_log != nullptr) std::fclose(ctx->error_log);
    if (ctx->ssl_ctx != nullptr) SSL_CTX_free(ctx->ssl_ctx);
    delete ctx;
}

} // namespace shttpd

using namespace shttpd;

namespace {

// The order matters: file before vector, so that the command line wins, and all values before any
// setter runs.
shttpd_ctx* init_context(int argc, char* argv[], bool with_file) {
    shttpd_ctx* ctx = new_context();
    const char* named = nullptr;
    const char* prog = "shttpd";
    if (argc > 0 && argv != nullptr) {
        prog = argv[0];
        named = check_vector(argc, argv);
        if (named != nullptr && !with_file) usage(prog);
    }
    if (with_file) read_config_file(ctx, config_file_name(prog, named).c_str(), named != nullptr);
    // Walks the same pairs that check_vector accepted, dropping the "-" from each name; a last
    // word naming the file has no partner and ends the loop.
    if (argc > 0 && argv != nullptr)
        for (int i = 1; i + 1 < argc && argv[i][0] == '-'; i += 2) set_option(ctx, argv[i] + 1, argv[i + 1]);
    // Done before the setters, so the certificate is read before "uid" changes the user and the
    // TLS context exists before "ports" opens listeners.
    if (ctx->options[OPT_SSL_CERT])
        ctx->ssl_ctx = tls_context(option(ctx, OPT_SSL_CERT), option(ctx, OPT_SSL_PROTOCOLS), option(ctx, OPT_SSL_CIPHERS));
    for (int i = 0; i < NUM_OPTIONS; ++i)
        if (kOptions[i].setter != nullptr && ctx->options[i]) kOptions[i].setter(ctx, ctx->options[i]->c_str());
    // The default thread count of 1 makes set_threads start nothing, so the one worker comes from
    // here.
    if (ctx->workers.empty()) start_workers(ctx, 1);
    return ctx;
}

} // namespace

shttpd_ctx* shttpd_init(int argc, char* argv[]) { return init_context(argc, argv, true); }

shttpd_ctx* shttpd_init_options(int argc, char* argv[]) { return init_context(argc, argv, false); }

// Null is accepted and ignored. Otherwise the context is deleted and its pointer must not be used
// again.
void shttpd_fini(shttpd_ctx* ctx) {
    if (ctx != nullptr) free_context(ctx);
}

void shttpd_register_uri(shttpd_ctx* ctx, const char* uri, shttpd_callback_t callback, void* user_data) {
    ctx->uris.push_back({uri, callback, user_data});
}

void shttpd_serve_documents(shttpd_ctx* ctx, bool on) { ctx->documents = on; }

void shttpd_handle_error(shttpd_ctx* ctx, int status, shttpd_callback_t callback, void* user_data) {
    // Put at the front, so the latest registration for a status stands before earlier ones; URIs
    // and SSI functions are instead appended in order of registration.
    ctx->error_handlers.push_front({status, {std::string(), callback, user_data}});
}

void shttpd_register_ssi_func(shttpd_ctx* ctx, const char* name, shttpd_callback_t callback, void* user_data) {
    ctx->ssi_functions.push_back({name, callback, user_data});
}
