// The package-cache record: one "tag:value" line per field, ended by "X:".

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <boost/make_shared.hpp>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "packages/package.h"
#include "packages/package_pool.h"
#include "packages/package_records.h"
#include "packages/unaligned.h"

namespace {

// Where the record lines come from: a class with
//   std::string_view readLine()            the next line, without its end; one
//                                          without data (null) at the end of
//                                          the input
//   int peek()                             the next character, not taken; EOF at the end
//   bool mayHoldParen(std::string_view)    false only if the line last read
//                                          holds no '(' (most do not)
//   static constexpr bool kKeepsRecord     whether the current record is kept
//                                          whole until the next one begins:
//                                          `const char* record()` is where it
//                                          starts now (it may move while more
//                                          is read); otherwise a line is valid
//                                          only until the next one is read

// A C stream read exactly up to the end of each record: a caller that reads
// one record finds the stream right after it. Lines have no length limit.
class FileLines {
public:
    static constexpr bool kKeepsRecord = false;

    explicit FileLines(FILE* in_) : in(in_) {}
    ~FileLines() { std::free(buffer); }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    std::string_view readLine() {
        const ssize_t length = ::getline(&buffer, &capacity, in);
        if (length < 0) return std::string_view();
        size_t n = static_cast<size_t>(length);
        if (n > 0 && buffer[n - 1] == '\n') --n;
        return std::string_view(buffer, n);
    }
    static bool mayHoldParen(std::string_view) { return true; }
    int peek() {
        const int c = std::getc(in);
        if (c != EOF) std::ungetc(c, in);
        return c;
    }

private:
    FILE* in;
    char* buffer = nullptr;
    size_t capacity = 0;
};

class StreamLines {
public:
    static constexpr bool kKeepsRecord = false;

    explicit StreamLines(std::istream& in_) : in(in_) {}
    std::string_view readLine() {
        if (!std::getline(in, text)) return std::string_view();
        return text;
    }
    static bool mayHoldParen(std::string_view) { return true; }
    int peek() { return in.peek(); }

private:
    std::istream& in;
    std::string text;
};

// std::isspace, asked only for bytes outside ASCII (which depend on the locale).
inline bool isSpace(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) return u == ' ' || static_cast<unsigned char>(u - '\t') <= '\r' - '\t';
    return std::isspace(u) != 0;
}

error limitError(const char* key, const std::string& name, size_t limit) {
    return error(1, 1, 1, 3) << (messageFormat(key) % name % limit);
}

// A record longer than the limit, found while its lines are read. The
// record reader, which counts the lines, gives it its message: the line
// being read when the limit was passed is the one after those counted.
struct RecordTooLong {
    const std::string& name;
    size_t limit;
    bool lineAlone;  // that line by itself is longer than the limit

    error at(int line) const {
        const std::string number = std::to_string(line);
        if (lineAlone) return error(1, 1, 1, 3) << (messageFormat("err_cache_line_too_long") % number % name % limit);
        error tooLong(1, 1, 1, 3);
        tooLong << (messageFormat("err_cache_limit_at_line") % number);
        tooLong.addLine(1, 1, 1, 3) << (messageFormat("err_record_too_large") % name % limit);
        return tooLong;
    }
};

// The first '\n' of [from, to), null if there is none. Sixteen bytes a step
// where the processor compares them at once: a record's lines are short,
// and a call of memchr for each costs more than the search.
inline const char* lineEnd(const char* from, const char* to) {
#if defined(__SSE2__)
    const __m128i ends = _mm_set1_epi8('\n');
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ends));
        if (found != 0) return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(to - from)));
}

// A whole input in chunks: lines are found in the buffer and handed out in
// place. The buffer holds the current record from its first byte on, so
// that its lines stay at their offsets from its start until the next record
// begins (the record moves to the front when more is read); it grows only
// for a record longer than itself, up to the limit of a record.
class BufferedLines {
public:
    static constexpr bool kKeepsRecord = true;

    BufferedLines(ByteSource& source_, const std::string& name_, size_t recordLimit_)
        : source(source_), name(name_), recordLimit(recordLimit_), buffer(new char[kChunk]), capacity(kChunk) {}

    // Returned, not written through a reference: a line that the caller
    // kept in memory was read back as a whole right after its two halves
    // were stored, a stall of the processor on every line.
    [[gnu::always_inline]] std::string_view readLine() {
        const char* start = buffer.get() + next;
        const char* end = lineEnd(start, buffer.get() + filled);
        if (end == nullptr) return readLastOrMore();
        const size_t length = static_cast<size_t>(end - start);
        next += length + 1;
        if (next - recordBegin > recordLimit) refuse(length > recordLimit);
        return std::string_view(start, length);
    }

    // Takes the white space up to the next record; answers its first
    // character, EOF at the end. From here the record's length counts, and
    // the lines of the record before may go.
    int skipSpace() {
        for (;;) {
            while (next < filled && isSpace(buffer[next])) ++next;
            recordBegin = next;
            if (next < filled) return static_cast<unsigned char>(buffer[next]);
            if (ended) return EOF;
            fill();
        }
    }

    int peek() {
        while (next == filled) {
            if (ended) return EOF;
            fill();
        }
        return static_cast<unsigned char>(buffer[next]);
    }

    const char* record() const { return buffer.get() + recordBegin; }

    // The next '(' in the buffer is found once and kept until a line passes
    // it, so that a line is not searched for one of its own.
    bool mayHoldParen(std::string_view line) {
        const size_t from = static_cast<size_t>(line.data() - buffer.get());
        if (paren < from) {
            const void* found = std::memchr(line.data(), '(', filled - from);
            paren = found == nullptr ? kNone : static_cast<size_t>(static_cast<const char*>(found) - buffer.get());
        }
        return paren < from + line.size();
    }

    bool refused = false;

private:
    static constexpr size_t kChunk = 256 * 1024;
    static constexpr size_t kNone = ~size_t(0);

    [[noreturn]] void refuse(bool lineAlone) {
        refused = true;
        throw RecordTooLong{name, recordLimit, lineAlone};
    }

    // No line end in the buffer: reads more, or hands out the input's last
    // line, which has none.
    std::string_view readLastOrMore() {
        while (!ended) {
            fill();
            if (std::memchr(buffer.get() + next, '\n', filled - next) != nullptr) return readLine();
        }
        if (next == filled) return std::string_view();
        const std::string_view line(buffer.get() + next, filled - next);
        next = filled;
        if (next - recordBegin > recordLimit) refuse(line.size() > recordLimit);
        return line;
    }

    // Reads more, keeping the current record in place at the front.
    void fill() {
        if (recordBegin > 0) {
            std::memmove(buffer.get(), buffer.get() + recordBegin, filled - recordBegin);
            filled -= recordBegin;
            next -= recordBegin;
            recordBegin = 0;
        }
        if (filled == capacity) {
            // A record that fills the limit and goes on is longer than it;
            // so is the line being read when it began at the limit's start.
            if (filled >= recordLimit) refuse(filled - next >= recordLimit);
            const size_t larger = capacity * 2;
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), buffer.get(), filled);
            buffer = std::move(grown);
            capacity = larger;
        }
        const size_t n = source.read(buffer.get() + filled, capacity - filled);
        if (n == 0) ended = true;
        filled += n;
        paren = 0;  // moved, or new bytes after "none in the buffer": found again
    }

    ByteSource& source;
    const std::string& name;
    const size_t recordLimit;
    std::unique_ptr<char[]> buffer;
    size_t capacity;
    size_t filled = 0;       // bytes in the buffer
    size_t next = 0;         // the first byte not handed out
    size_t recordBegin = 0;  // where the current record begins
    size_t paren = 0;        // the next '(' from a line on; kNone: none in the buffer; before `next`: not known
    bool ended = false;
};

// A printable ASCII character, not a blank.
inline bool printable(char c) { return static_cast<unsigned char>(c - '!') <= '~' - '!'; }

inline std::string_view trimmed(std::string_view text) {
    // Most lines begin and end with a printable ASCII character.
    if (!text.empty() && printable(text.front()) && printable(text.back())) return text;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && isSpace(*first)) ++first;
    while (last != first && isSpace(last[-1])) --last;
    return std::string_view(first, static_cast<size_t>(last - first));
}

// The text without every "(none)"; `scratch` holds it when it changed.
std::string_view withoutNone(std::string_view text, std::string& scratch) {
    size_t found = text.find("(none)");
    if (found == std::string_view::npos) return text;
    scratch.clear();
    size_t from = 0;
    while (found != std::string_view::npos) {
        scratch.append(text, from, found - from);
        from = found + 6;
        found = text.find("(none)", from);
    }
    scratch.append(text, from, std::string_view::npos);
    return scratch;
}

// Apart from the usual numbers, which need no copy.
[[gnu::noinline]] int numberOrError(std::string_view text) { return parseNumber(std::string(text)); }

// Whether the eight bytes are all decimal digits; if so, their value.
bool eightDigits(const char* text, uint64_t& value) {
    // A byte below '0' sets its top bit here, one above '9' in the sum.
    const uint64_t digits = load64(text) - 0x3030303030303030ull;
    if (((digits + 0x7676767676767676ull) | digits) & 0x8080808080808080ull) return false;
    // Pairs, then fours, then all eight, the first byte the most significant
    // (the bytes are in memory order: little-endian words only).
    uint64_t v = (digits * 10 + (digits >> 8)) & 0x00ff00ff00ff00ffull;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffull;
    value = (v * 10000 + (v >> 32)) & 0xffffffffull;
    return true;
}

// A number as parseNumber reads it, plain digits without a copy; anything
// else goes to parseNumber for its errors.
int numberOf(std::string_view text) {
    if (!text.empty() && text.size() <= 10) {
        uint64_t value = 0;
        size_t i = 0;
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
            if (text.size() >= 8 && eightDigits(text.data(), value)) i = 8;
        }
        while (i < text.size() && static_cast<unsigned char>(text[i] - '0') <= 9) value = value * 10 + (text[i++] - '0');
        if (i == text.size() && value <= INT32_MAX) return static_cast<int>(value);
    }
    return numberOrError(text);
}

error cacheError(const char* key) { return error(1, 1, 1, 3) << Messages::get(key); }

// The single-occurrence fields, in the order of their tags' characters.
constexpr char kSingleTags[] = "ABEFLMNSVfs";
constexpr size_t kSingleCount = sizeof kSingleTags - 1;

// Each tag's index in kSingleTags, -1 for the others; asked once per line.
struct SingleIndexes {
    signed char of[256];
    constexpr SingleIndexes() : of() {
        for (signed char& index : of) index = -1;
        for (size_t i = 0; i < kSingleCount; ++i) of[static_cast<unsigned char>(kSingleTags[i])] = static_cast<signed char>(i);
    }
};
constexpr SingleIndexes kSingleIndexes;

constexpr int singleIndex(char tag) { return kSingleIndexes.of[static_cast<unsigned char>(tag)]; }

// The end of the input inside a record: reported without the line number.
struct Unterminated {
    error e;
};

// Reads records one at a time. Kept for a whole input, it reuses its texts
// and lists from record to record: a record costs the package it makes.
// Given a generation, it makes the logical dependencies there.
template <class Lines>
class RecordReader {
public:
    RecordReader(Lines& source_, int* counter_, PackagePool::Generation* generation = nullptr)
        : source(source_), counter(counter_) {
        if (generation != nullptr) maker.emplace(*generation);
    }

    // One record; on an error the package built so far is dropped.
    std::unique_ptr<Package> read() {
        start();
        for (;;) {
            if (!nextLine()) {
                LogRecord(1, LOG_LINE) << "createFromCache(): package must terminated with 'X'";
                throw Unterminated{cacheError("err_cache_unexpend")};
            }
            const char tag = line[0];
            const std::string_view value = valueOf(line);
            switch (tag) {
            case 'R':
                // As Package::addRequire: nothing for an empty value or an rpmlib
                // feature (whose "rpmlib(" only a line with a '(' holds).
                if (!value.empty() && !(lineMayHoldParen && Dependency::isIgnored(value)))
                    requires_.push_back(dependency(value));
                break;
            case 'C':
                if (!value.empty()) conflicts.push_back(dependency(value));
                break;
            case 'O':
                if (!value.empty()) obsoletes.push_back(dependency(value));
                break;
            case 'P':
                readProvide(value);
                break;
            case 'X':
                package();
                finish();
                return std::move(built);
            default:
                const int single = singleIndex(tag);
                if (single < 0) {
                    LogRecord(0, LOG_LINE) << "Warning: unknow tag in cache, whole line is: " << std::string(line);
                    break;
                }
                storeSingle(single, tag, value);
            }
        }
    }

    // The last line read, trimmed, for the message of a failed record. The
    // record may have moved since it was read (a provide's next line looked at).
    std::string lastLine() const {
        if constexpr (Lines::kKeepsRecord) return std::string(source.record() + rawOffset, rawLine.size());
        return std::string(rawLine);
    }

private:
    void start() {
        for (size_t i = 0; i < kSingleCount; ++i) {
            present[i] = false;
            values[i] = Held{0, 0, nullptr};
        }
        requires_.clear();
        provides.clear();
        conflicts.clear();
        obsoletes.clear();
        built.reset();
    }

    // The lists go to the package at once, each in one piece.
    void finish() {
        built->adoptDependencies(requires_, provides, conflicts, obsoletes);
    }

    // As Package::makeDependency: a path gives a file dependency.
    DependencyPtr dependency(std::string_view text) {
        Package* owner = package();
        if (text[0] == '/') return owner->makeDependency(text);
        return logical(text, owner);
    }

    DependencyPtr logical(std::string_view text, const Package* owner) {
        if (maker) return maker->make(text, owner);
        // One allocation for the object and its count.
        return boost::make_shared<DependencyLogical>(text, owner);
    }

    // The next line that is not a comment, trimmed, "(none)" deleted and
    // checked. The usual line, "T:value" with printable ends and no '(',
    // is taken here; otherLine sees to the others.
    [[gnu::always_inline]] bool nextLine() {
        const std::string_view read = source.readLine();
        if (read.data() == nullptr) return false;
        ++*counter;
        const size_t n = read.size();
        if (n < 2 || read[1] != ':' || read[0] == '#' || !printable(read[0]) || !printable(read[n - 1]) ||
            source.mayHoldParen(read)) {
            return otherLine(read);
        }
        // Each from the line in registers: `line = rawLine` read rawLine
        // back whole right after its halves were stored, a stall again.
        rawLine = read;
        line = read;
        if constexpr (Lines::kKeepsRecord) rawOffset = static_cast<size_t>(read.data() - source.record());
        lineMayHoldParen = false;
        return true;
    }

    // From a line read, not taken by nextLine.
    [[gnu::noinline]] bool otherLine(std::string_view read) {
        for (;;) {
            rawLine = trimmed(read);
            if constexpr (Lines::kKeepsRecord) rawOffset = static_cast<size_t>(rawLine.data() - source.record());
            if (rawLine.empty() || rawLine[0] != '#') break;
            read = source.readLine();
            if (read.data() == nullptr) return false;
            ++*counter;
        }
        lineMayHoldParen = source.mayHoldParen(read);
        line = lineMayHoldParen ? withoutNone(rawLine, noneless) : rawLine;
        if (line.size() < 2) throw cacheError("err_cache_shortline");
        if (line[1] != ':') throw cacheError("err_cache_semicolon");
        return true;
    }

    static std::string_view valueOf(std::string_view text) {
        text.remove_prefix(2);
        // Most values begin right after the colon.
        if (!text.empty() && printable(text.front())) return text;
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        return text;
    }

    // A value of the current line, kept until the record is done: where it
    // lies in the record where the source keeps that and the line is as
    // read, otherwise a copy in `copy`.
    struct Held {
        size_t offset;
        size_t size;
        const std::string* copy;
    };

    Held hold(std::string& copy, std::string_view value) {
        if constexpr (Lines::kKeepsRecord) {
            if (line.data() == rawLine.data()) return Held{static_cast<size_t>(value.data() - source.record()), value.size(), nullptr};
        }
        copy.assign(value.data(), value.size());
        return Held{0, copy.size(), &copy};
    }

    std::string_view view(const Held& held) const {
        if (held.copy != nullptr) return *held.copy;
        if constexpr (Lines::kKeepsRecord) return std::string_view(source.record() + held.offset, held.size);
        return std::string_view();
    }

    void storeSingle(int index, char tag, std::string_view value) {
        if (built) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
            LogRecord(2, LOG_LINE) << "Error in Package::createFromCache: input line  " << std::to_string(*counter) << ":"
                                   << std::string(line);
            throw cacheError("err_cache_descend");
        }
        if (present[index] && values[index].size != 0) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: tag '" << std::string(1, tag) << "' occured twice, second in '"
                                   << std::string(line) << "'";
            throw cacheError("err_cache_multitag");
        }
        present[index] = true;
        values[index] = hold(copies[index], value);
    }

    std::string_view single(char tag) const { return view(values[singleIndex(tag)]); }

    // P, then its "m:" (mode) and "5:" (MD5 or link target) lines in any order.
    void readProvide(std::string_view value) {
        Package* owner = package();
        const Held path = hold(pathCopy, value);
        Held mode{0, 0, nullptr};
        Held md5{0, 0, nullptr};
        for (;;) {
            const int next = source.peek();
            if (next == EOF) throw cacheError("err_cache_descend");
            if (next != '5' && next != 'm') break;
            if (!nextLine()) throw cacheError("err_cache_descend");
            if (line[0] == '5') {
                md5 = hold(md5Copy, valueOf(line));
            } else {
                mode = hold(modeCopy, valueOf(line));
            }
        }
        if (mode.size == 0 && md5.size == 0) {
            provides.push_back(logical(view(path), owner));
            return;
        }
        const uint32_t fileMode = mode.size == 0 ? 0 : static_cast<uint32_t>(numberOf(view(mode)));
        provides.push_back(DependencyPtr(new DependencyFile(view(path), fileMode, view(md5), owner)));
    }

    Package* package() {
        if (!built) build();
        return built.get();
    }

    void build() {
        const std::string_view nameText = single('N');
        const std::string_view pkgName = nameText.empty() ? std::string_view("nameless") : nameText;
        if (single('V').empty()) {
            std::string collected;
            for (size_t i = 0; i < kSingleCount; ++i) {
                const char tag = kSingleTags[i];
                if (present[i] || std::strchr("AEFLNV", tag) != nullptr)
                    collected.append(" '").append(1, tag).append(1, '=').append(view(values[i])).append(1, '\'');
            }
            LogRecord(1, LOG_LINE) << collected;
            throw cacheError("err_cache_pkgvers");
        }
        versionText.clear();
        if (!single('E').empty()) {
            versionText.append(single('E'));
            versionText.push_back(':');
        }
        versionText.append(single('V'));
        if (!single('L').empty()) {
            versionText.push_back('-');
            versionText.append(single('L'));
        }
        const std::string_view archText = single('A');
        std::string_view file = single('F');
        if (file.empty()) {
            dummyFile.assign("dummy_filename_").append(pkgName).append(1, '-').append(versionText).append(".rpm");
            file = dummyFile;
        }

        built.reset(Package::createFromFileName(pkgName, versionText, file, archText.empty() ? std::string_view("all") : archText,
                                                maker ? &maker->textsSeen() : nullptr));
        if (!single('f').empty()) built->setFileTime(numberOf(single('f')));
        if (!single('B').empty()) built->setBuildTime(numberOf(single('B')));
        if (!single('s').empty()) built->setSize(numberOf(single('s')));
        if (!single('M').empty()) built->setMd5(single('M'));
    }

    Lines& source;
    int* counter;
    std::optional<PackagePool::Generation::DependencyMaker> maker;
    std::string_view line;     // the current line as read: trimmed, "(none)" deleted
    std::string_view rawLine;  // the same before "(none)" was deleted
    size_t rawOffset = 0;      // where it lies in the record, where the source keeps that
    bool lineMayHoldParen = true;  // false only if the line holds no '('
    std::string noneless;
    Held values[kSingleCount];
    bool present[kSingleCount] = {};
    std::string copies[kSingleCount];  // values that could not stay where they were read
    std::string pathCopy;
    std::string modeCopy;
    std::string md5Copy;
    std::string versionText;
    std::string dummyFile;
    std::vector<DependencyPtr> requires_;
    std::vector<DependencyPtr> provides;
    std::vector<DependencyPtr> conflicts;
    std::vector<DependencyPtr> obsoletes;
    std::unique_ptr<Package> built;
};

// Adds the line of a failed record to its error.
template <class Lines>
Package* readRecord(RecordReader<Lines>& reader, int* lineCounter) {
    try {
        return reader.read().release();
    } catch (Unterminated& unterminated) {
        throw unterminated.e;
    } catch (const RecordTooLong& tooLong) {
        throw tooLong.at(*lineCounter + 1);
    } catch (error& e) {
        e.addLine(1, 1, 1, 3) << "Error in Package::createFromCache: input line  " << *lineCounter << ": " << reader.lastLine();
        throw;
    }
}

} // namespace

Package* Package::createFromCache(FILE* in, int* lineCounter) {
    FileLines lines(in);
    RecordReader<FileLines> reader(lines, lineCounter);
    return readRecord(reader, lineCounter);
}

Package* Package::createFromCache(std::istream& in, int* lineCounter) {
    StreamLines lines(in);
    RecordReader<StreamLines> reader(lines, lineCounter);
    return readRecord(reader, lineCounter);
}

struct PackageRecords::Reader {
    Reader(ByteSource& source, const std::string& name_, const Limits& limits_, PackagePool::Generation* generation)
        : name(name_), limits(limits_), lines(source, name, limits.recordBytes), records(lines, &counter, generation) {}

    std::string name;
    Limits limits;
    int counter = 0;
    size_t count = 0;
    BufferedLines lines;
    RecordReader<BufferedLines> records;
};

PackageRecords::PackageRecords(ByteSource& source, const std::string& name) : PackageRecords(source, name, Limits()) {}

PackageRecords::PackageRecords(ByteSource& source, const std::string& name, const Limits& limits)
    : reader(new Reader(source, name, limits, nullptr)) {}

PackageRecords::PackageRecords(ByteSource& source, const std::string& name, PackagePool::Generation& generation)
    : PackageRecords(source, name, generation, Limits()) {}

PackageRecords::PackageRecords(ByteSource& source, const std::string& name, PackagePool::Generation& generation,
                               const Limits& limits)
    : reader(new Reader(source, name, limits, &generation)) {}

PackageRecords::~PackageRecords() = default;

int PackageRecords::lineCount() const { return reader->counter; }

bool PackageRecords::refused() const { return reader->lines.refused; }

std::unique_ptr<Package> PackageRecords::next() {
    Reader& r = *reader;
    if (r.lines.skipSpace() == EOF) return nullptr;
    if (r.count == r.limits.records) {
        r.lines.refused = true;
        throw limitError("err_file_too_many_records", r.name, r.limits.records);
    }
    std::unique_ptr<Package> package(readRecord(r.records, &r.counter));
    ++r.count;
    return package;
}
void Package::dump(std::ostream& out, const char* fileNameOverride) const {
    if (!fileName.set() || *name == '\0') {
        LogRecord(0, LOG_LINE) << "Cant dump package if name or filename is empty(name=" + std::string(name) + " filename=" + fileNameText();
        return;
    }
    if (type == 'n') {
        LogRecord(0, LOG_LINE) << "skip dump package of no type";
        return;
    }
    const Version& v = getVersion();
    out << "F:";
    if (fileNameOverride != nullptr) out << fileNameOverride;
    else out << fileNameText();
    out << "\n";
    out << "N:" << name << "\n";
    if (v.getVersion().empty()) {
        // The reader refuses an empty V line; the whole version text on the
        // V line ("1:", "-2", "-") reads back as the same empty version.
        out << "V:" << (v.hasEpoch() ? std::to_string(v.getEpoch()) + ":" : std::string()) << "-" << v.getRelease()
            << "\n";
        out << "L:\n";
    } else {
        if (v.hasEpoch()) out << "E:" << v.getEpoch() << "\n";
        out << "V:" << v.getVersion() << "\n";
        out << "L:" << v.getRelease() << "\n";
    }
    out << "A:" << arch << "\n";
    out << "f:" << fileTime << "\n";
    out << "s:" << size << "\n";
    // Signed, as the reader takes it: a build time of -1 reads back as -1.
    out << "B:" << buildTime << "\n";
    out << "M:" << md5.toString() << "\n";
    for (const DependencyPtr& d : requireList()) out << "R:" << *d << "\n";
    for (const DependencyPtr& d : provideList()) {
        out << "P:" << *d << "\n";
        if (!d->isFile()) continue;
        const DependencyFile* file = static_cast<const DependencyFile*>(d.get());
        const std::string md5Text = file->getMd5Text();
        out << "m:" << file->getMode() << "\n";
        out << "5:" << (md5Text == std::string(32, '0') ? std::string() : md5Text) << "\n";
    }
    for (const DependencyPtr& d : conflictList()) out << "C:" << *d << "\n";
    for (const DependencyPtr& d : obsoleteList()) out << "O:" << *d << "\n";
    out << "X:\n";
    out.flush();
}
