#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/nginx.h"
#include "support/test_support.h"

namespace transfertest {

// A directory of files that nginx serves and a scratch directory for what
// the downloads write; both below the test's private /tmp.
struct World {
    wxtest::TempDir served;
    wxtest::TempDir target;
    void put(const std::string& name, const std::string& content) const;
};

// Runs `body` in a private host beside nginx serving world.served, with the
// retry waits recorded instead of slept (see waits()), a stall limit of two
// seconds, the default retry count and no proxy. Gives what `body` returned.
std::string withNginx(const World& world, const std::string& serverExtra,
                      const std::function<std::string(wxtest::Nginx&)>& body);

// The one-second sleeps of retry waits so far, as one text: "1 1 1 ...".
const std::vector<unsigned int>& waits();

// Some bytes of the given size, different for each seed.
std::string bytes(std::size_t size, char seed = 'a');

// The request lines and statuses nginx logged: "GET /a HTTP/1.1 404; ...".
std::string requestsOf(const wxtest::Nginx& nginx, std::size_t atLeast = 0);

} // namespace transfertest
