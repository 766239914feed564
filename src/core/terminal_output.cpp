#include "core/terminal_output.h"

#include <cerrno>
#include <ostream>
#include <string>
#include <string_view>

#include "core/log.h"

// Unbuffered: each write goes on to the stream's own buffer at once, in the
// order the program wrote it, as it did without the filter.
class TerminalTextGuard::Filter : public std::streambuf {
public:
    explicit Filter(std::streambuf* target) : target(target) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (count <= 0) return 0;
        const std::string shown = escapeControlsForTerminal(std::string_view(text, static_cast<size_t>(count)));
        const auto size = static_cast<std::streamsize>(shown.size());
        if (target->sputn(shown.data(), size) == size) return count;
        noteFailure();
        return 0;
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }

    int sync() override {
        if (target->pubsync() == 0) return 0;
        noteFailure();
        return -1;
    }

public:
    int failure = 0;

private:
    // The first reason is the one to tell: later ones follow from it.
    void noteFailure() {
        if (failure == 0) failure = errno != 0 ? errno : EIO;
    }

    std::streambuf* target;
};

TerminalTextGuard::TerminalTextGuard(std::ostream& stream_)
    : stream(stream_), filter(new Filter(stream_.rdbuf())), previous(stream_.rdbuf(filter.get())) {}

int TerminalTextGuard::failure() const {
    stream.flush();
    return filter->failure;
}

TerminalTextGuard::~TerminalTextGuard() {
    stream.flush();
    stream.rdbuf(previous);
}
