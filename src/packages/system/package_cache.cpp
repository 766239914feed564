// The package-cache record: one "tag:value" line per field, ended by "X:".

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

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

namespace {

// Where the record lines come from. A line is handed out as a view that
// stays valid until the next line is read (peeking keeps it).
class LineSource {
public:
    virtual ~LineSource() = default;
    // False at the end of the input; the line end is not part of the line.
    virtual bool readLine(std::string_view& line) = 0;
    // The next character without taking it; EOF at the end.
    virtual int peek() = 0;
};

// A C stream read exactly up to the end of each record: a caller that reads
// one record finds the stream right after it. Lines have no length limit.
class FileLines : public LineSource {
public:
    explicit FileLines(FILE* in_) : in(in_) {}
    ~FileLines() override { std::free(buffer); }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    bool readLine(std::string_view& line) override {
        const ssize_t length = ::getline(&buffer, &capacity, in);
        if (length < 0) return false;
        size_t n = static_cast<size_t>(length);
        if (n > 0 && buffer[n - 1] == '\n') --n;
        line = std::string_view(buffer, n);
        return true;
    }
    int peek() override {
        const int c = std::getc(in);
        if (c != EOF) std::ungetc(c, in);
        return c;
    }

private:
    FILE* in;
    char* buffer = nullptr;
    size_t capacity = 0;
};

class StreamLines : public LineSource {
public:
    explicit StreamLines(std::istream& in_) : in(in_) {}
    bool readLine(std::string_view& line) override {
        if (!std::getline(in, text)) return false;
        line = text;
        return true;
    }
    int peek() override { return in.peek(); }

private:
    std::istream& in;
    std::string text;
};

// std::isspace, asked only for bytes outside ASCII (which depend on the locale).
bool isSpace(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) return u == ' ' || (u >= '\t' && u <= '\r');
    return std::isspace(u) != 0;
}

error limitError(const char* key, const std::string& name, size_t limit) {
    return error(1, 1, 1, 3) << (messageFormat(key) % name % limit);
}

// A whole input in chunks: lines are found in the buffer and handed out in
// place. The buffer holds the last line handed out and what follows it; it
// grows only for a line longer than itself, up to the limit of a record.
class BufferedLines : public LineSource {
public:
    BufferedLines(ByteSource& source_, const std::string& name_, size_t recordLimit_)
        : source(source_), name(name_), recordLimit(recordLimit_), buffer(new char[kChunk]), capacity(kChunk) {}

    bool readLine(std::string_view& line) override {
        for (;;) {
            const char* start = buffer.get() + next;
            const void* end = std::memchr(start, '\n', filled - next);
            size_t length = filled - next;
            if (end != nullptr) {
                length = static_cast<size_t>(static_cast<const char*>(end) - start);
            } else if (!ended) {
                fill();
                continue;
            } else if (length == 0) {
                return false;
            }
            line = std::string_view(start, length);
            lineStart = next;
            const size_t taken = end != nullptr ? length + 1 : length;
            next += taken;
            consumed += taken;
            if (consumed - recordStart > recordLimit) refuse();
            return true;
        }
    }

    // Takes the white space up to the next record; answers its first
    // character, EOF at the end. From here the record's length counts.
    int skipSpace() {
        for (;;) {
            while (next < filled && isSpace(buffer[next])) {
                ++next;
                ++consumed;
            }
            if (next < filled) break;
            if (ended) return EOF;
            fill();
        }
        recordStart = consumed;
        return static_cast<unsigned char>(buffer[next]);
    }

    int peek() override {
        while (next == filled) {
            if (ended) return EOF;
            fill();
        }
        return static_cast<unsigned char>(buffer[next]);
    }

    bool refused = false;

private:
    static constexpr size_t kChunk = 256 * 1024;

    [[noreturn]] void refuse() {
        refused = true;
        throw limitError("err_record_too_large", name, recordLimit);
    }

    // Reads more, keeping the last line handed out in place at the front.
    void fill() {
        if (lineStart > 0) {
            std::memmove(buffer.get(), buffer.get() + lineStart, filled - lineStart);
            filled -= lineStart;
            next -= lineStart;
            lineStart = 0;
        }
        if (filled == capacity) {
            // A line that fills the limit without its end makes a longer record.
            if (filled - next >= recordLimit) refuse();
            const size_t larger = capacity * 2;
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), buffer.get(), filled);
            buffer = std::move(grown);
            capacity = larger;
        }
        const size_t n = source.read(buffer.get() + filled, capacity - filled);
        if (n == 0) ended = true;
        filled += n;
    }

    ByteSource& source;
    const std::string& name;
    const size_t recordLimit;
    std::unique_ptr<char[]> buffer;
    size_t capacity;
    size_t filled = 0;     // bytes in the buffer
    size_t next = 0;       // the first byte not handed out
    size_t lineStart = 0;  // the last line handed out
    uint64_t consumed = 0;     // bytes handed out or skipped
    uint64_t recordStart = 0;  // where the current record began
    bool ended = false;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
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

error cacheError(const char* key) { return error(1, 1, 1, 3) << Messages::get(key); }

// The single-occurrence fields, in the order of their tags' characters.
const char kSingleTags[] = "ABEFLMNSVfs";
constexpr size_t kSingleCount = sizeof kSingleTags - 1;

// Each tag's index in kSingleTags, -1 for the others; asked once per line.
struct SingleIndexes {
    signed char of[256];
    SingleIndexes() {
        std::memset(of, -1, sizeof of);
        for (size_t i = 0; i < kSingleCount; ++i) of[static_cast<unsigned char>(kSingleTags[i])] = static_cast<signed char>(i);
    }
};
const SingleIndexes kSingleIndexes;

int singleIndex(char tag) { return kSingleIndexes.of[static_cast<unsigned char>(tag)]; }

// The end of the input inside a record: reported without the line number.
struct Unterminated {
    error e;
};

// Reads records one at a time. Kept for a whole input, it reuses its texts
// and lists from record to record: a record costs the package it makes.
// Given a generation, it makes the logical dependencies there.
class RecordReader {
public:
    RecordReader(LineSource& source_, int* counter_, PackagePool::Generation* generation = nullptr)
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
            const int single = singleIndex(tag);
            if (single >= 0) {
                storeSingle(single, tag, value);
            } else if (tag == 'R') {
                // As Package::addRequire: nothing for an empty value or an rpmlib feature.
                if (!value.empty() && !Dependency::isIgnored(value)) requires_.push_back(dependency(value));
            } else if (tag == 'C') {
                if (!value.empty()) conflicts.push_back(dependency(value));
            } else if (tag == 'O') {
                if (!value.empty()) obsoletes.push_back(dependency(value));
            } else if (tag == 'P') {
                readProvide(value);
            } else if (tag == 'X') {
                package();
                finish();
                return std::move(built);
            } else {
                LogRecord(0, LOG_LINE) << "Warning: unknow tag in cache, whole line is: " << std::string(line);
            }
        }
    }

    // The last line read, trimmed, for the message of a failed record.
    std::string lastLine() const { return std::string(rawLine); }

private:
    void start() {
        for (size_t i = 0; i < kSingleCount; ++i) {
            present[i] = false;
            values[i].clear();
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

    // The next line that is not a comment, trimmed, "(none)" deleted and checked.
    bool nextLine() {
        for (;;) {
            std::string_view read;
            if (!source.readLine(read)) return false;
            ++*counter;
            rawLine = trimmed(read);
            if (!rawLine.empty() && rawLine[0] == '#') continue;
            line = withoutNone(rawLine, noneless);
            if (line.size() < 2) throw cacheError("err_cache_shortline");
            if (line[1] != ':') throw cacheError("err_cache_semicolon");
            return true;
        }
    }

    static std::string_view valueOf(std::string_view text) {
        text.remove_prefix(2);
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        return text;
    }

    void storeSingle(int index, char tag, std::string_view value) {
        if (built) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
            LogRecord(2, LOG_LINE) << "Error in Package::createFromCache: input line  " << std::to_string(*counter) << ":"
                                   << std::string(line);
            throw cacheError("err_cache_descend");
        }
        if (present[index] && !values[index].empty()) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: tag '" << std::string(1, tag) << "' occured twice, second in '"
                                   << std::string(line) << "'";
            throw cacheError("err_cache_multitag");
        }
        present[index] = true;
        values[index].assign(value);
    }

    const std::string& single(char tag) const { return values[singleIndex(tag)]; }

    // P, then its "m:" (mode) and "5:" (MD5 or link target) lines in any order.
    void readProvide(std::string_view value) {
        Package* owner = package();
        path.assign(value);  // the line goes when the next one is read
        mode.clear();
        md5.clear();
        for (;;) {
            const int next = source.peek();
            if (next == EOF) throw cacheError("err_cache_descend");
            if (next != '5' && next != 'm') break;
            if (!nextLine()) throw cacheError("err_cache_descend");
            (line[0] == '5' ? md5 : mode).assign(valueOf(line));
        }
        if (mode.empty() && md5.empty()) {
            provides.push_back(logical(path, owner));
            return;
        }
        const uint32_t fileMode = mode.empty() ? 0 : static_cast<uint32_t>(parseNumber(mode));
        provides.push_back(DependencyPtr(new DependencyFile(path, fileMode, md5, owner)));
    }

    Package* package() {
        if (!built) build();
        return built.get();
    }

    void build() {
        const std::string& nameText = single('N');
        const std::string_view pkgName = nameText.empty() ? std::string_view("nameless") : std::string_view(nameText);
        if (single('V').empty()) {
            std::string collected;
            for (size_t i = 0; i < kSingleCount; ++i) {
                const char tag = kSingleTags[i];
                if (present[i] || std::strchr("AEFLNV", tag) != nullptr) collected += std::string(" '") + tag + "=" + values[i] + "'";
            }
            LogRecord(1, LOG_LINE) << collected;
            throw cacheError("err_cache_pkgvers");
        }
        versionText.clear();
        if (!single('E').empty()) versionText.append(single('E')).append(1, ':');
        versionText.append(single('V'));
        if (!single('L').empty()) versionText.append(1, '-').append(single('L'));
        const std::string& archText = single('A');
        std::string_view file = single('F');
        if (file.empty()) {
            dummyFile.assign("dummy_filename_").append(pkgName).append(1, '-').append(versionText).append(".rpm");
            file = dummyFile;
        }

        built.reset(Package::createFromFileName(pkgName, versionText, file));
        built->setArch(archText.empty() ? std::string_view("all") : std::string_view(archText));
        if (!single('f').empty()) built->setFileTime(parseNumber(single('f')));
        if (!single('B').empty()) built->setBuildTime(single('B'));
        if (!single('s').empty()) built->setSize(single('s'));
        if (!single('M').empty()) built->setMd5(std::string_view(single('M')));
    }

    LineSource& source;
    int* counter;
    std::optional<PackagePool::Generation::DependencyMaker> maker;
    std::string_view line;     // the current line as read: trimmed, "(none)" deleted
    std::string_view rawLine;  // the same before "(none)" was deleted
    std::string noneless;
    std::string values[kSingleCount];
    bool present[kSingleCount] = {};
    std::string versionText;
    std::string dummyFile;
    std::string path;
    std::string mode;
    std::string md5;
    std::vector<DependencyPtr> requires_;
    std::vector<DependencyPtr> provides;
    std::vector<DependencyPtr> conflicts;
    std::vector<DependencyPtr> obsoletes;
    std::unique_ptr<Package> built;
};

// Adds the line of a failed record to its error.
Package* readRecord(RecordReader& reader, int* lineCounter) {
    try {
        return reader.read().release();
    } catch (Unterminated& unterminated) {
        throw unterminated.e;
    } catch (error& e) {
        e.addLine(1, 1, 1, 3) << "Error in Package::createFromCache: input line  " << *lineCounter << ": " << reader.lastLine();
        throw;
    }
}

} // namespace

Package* Package::createFromCache(FILE* in, int* lineCounter) {
    FileLines lines(in);
    RecordReader reader(lines, lineCounter);
    return readRecord(reader, lineCounter);
}

Package* Package::createFromCache(std::istream& in, int* lineCounter) {
    StreamLines lines(in);
    RecordReader reader(lines, lineCounter);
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
    RecordReader records;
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
    if (fileName.empty() || *name == '\0') {
        LogRecord(0, LOG_LINE) << "Cant dump package if name or filename is empty(name=" + std::string(name) + " filename=" + fileName;
        return;
    }
    if (type == 'n') {
        LogRecord(0, LOG_LINE) << "skip dump package of no type";
        return;
    }
    const Version& v = getVersion();
    out << "F:" << (fileNameOverride != nullptr ? fileNameOverride : fileName.c_str()) << "\n";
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
