// The package-cache record: one "tag:value" line per field, ended by "X:".

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "packages/package.h"

namespace {

// Where the record lines come from: a C stream (command output, cache files)
// or a C++ stream. Lines have no length limit.
class LineSource {
public:
    virtual ~LineSource() = default;
    // False at the end of the input; the line end is not kept.
    virtual bool readLine(std::string& line) = 0;
    // The next character without taking it; EOF at the end.
    virtual int peek() = 0;
};

class FileLines : public LineSource {
public:
    explicit FileLines(FILE* in_) : in(in_) {}
    ~FileLines() override { std::free(buffer); }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    bool readLine(std::string& line) override {
        const ssize_t length = ::getline(&buffer, &capacity, in);
        if (length < 0) return false;
        size_t n = static_cast<size_t>(length);
        if (n > 0 && buffer[n - 1] == '\n') --n;
        line.assign(buffer, n);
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
    bool readLine(std::string& line) override { return static_cast<bool>(std::getline(in, line)); }
    int peek() override { return in.peek(); }

private:
    std::istream& in;
};

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void deleteNone(std::string& line) {
    size_t found = line.find("(none)");
    if (found == std::string::npos) return;
    std::string result;
    size_t from = 0;
    while (found != std::string::npos) {
        result.append(line, from, found - from);
        from = found + 6;
        found = line.find("(none)", from);
    }
    result.append(line, from, std::string::npos);
    line.swap(result);
}

error cacheError(const char* key) { return error(1, 1, 1, 3) << Messages::get(key); }

// The single-occurrence fields, in the order of their tags' characters.
const char kSingleTags[] = "ABEFLMNSVfs";
constexpr size_t kSingleCount = sizeof kSingleTags - 1;

int singleIndex(char tag) {
    const char* p = std::strchr(kSingleTags, tag);
    return (tag != '\0' && p != nullptr) ? static_cast<int>(p - kSingleTags) : -1;
}

// Reads one record; `lastLine` and the counter tell the caller where an error happened.
class RecordReader {
public:
    RecordReader(LineSource& source_, int* counter_) : source(source_), counter(counter_) {}

    Package* read() {
        for (;;) {
            if (!nextLine()) {
                LogRecord(1, LOG_LINE) << "createFromCache(): package must terminated with 'X'";
                throw Unterminated{cacheError("err_cache_unexpend")};
            }
            const char tag = line[0];
            const std::string_view value = valueOf(line);
            if (singleIndex(tag) >= 0) {
                storeSingle(tag, value);
            } else if (tag == 'R') {
                package()->addRequire(value);
            } else if (tag == 'C') {
                package()->addConflict(value);
            } else if (tag == 'O') {
                package()->addObsolete(value);
            } else if (tag == 'P') {
                readProvide(std::string(value));
            } else if (tag == 'X') {
                package();
                return built.release();
            } else {
                LogRecord(0, LOG_LINE) << "Warning: unknow tag in cache, whole line is: " + line;
            }
        }
    }

    // The end of the input inside a record: reported without the line number.
    struct Unterminated {
        error e;
    };

    const std::string& lastLine() const { return rawLine; }

private:
    // The next line that is not a comment, trimmed, "(none)" deleted and checked.
    bool nextLine() {
        for (;;) {
            if (!source.readLine(line)) return false;
            ++*counter;
            line = trim(line);
            rawLine = line;
            if (!line.empty() && line[0] == '#') continue;
            deleteNone(line);
            if (line.size() < 2) throw cacheError("err_cache_shortline");
            if (line[1] != ':') throw cacheError("err_cache_semicolon");
            return true;
        }
    }

    static std::string_view valueOf(const std::string& text) {
        std::string_view value(text);
        value.remove_prefix(2);
        while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
        return value;
    }

    void storeSingle(char tag, std::string_view value) {
        if (built) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
            LogRecord(2, LOG_LINE) << "Error in Package::createFromCache: input line  " + std::to_string(*counter) + ":" + line;
            throw cacheError("err_cache_descend");
        }
        const int index = singleIndex(tag);
        if (present[index] && !values[index].empty()) {
            LogRecord(1, LOG_LINE) << "Invalid cache format: tag '" + std::string(1, tag) + "' occured twice, second in '" + line + "'";
            throw cacheError("err_cache_multitag");
        }
        present[index] = true;
        values[index].assign(value);
    }

    const std::string& single(char tag) const { return values[singleIndex(tag)]; }

    // P, then its "m:" (mode) and "5:" (MD5 or link target) lines in any order.
    void readProvide(const std::string& path) {
        Package* owner = package();
        std::string mode;
        std::string md5;
        for (;;) {
            const int next = source.peek();
            if (next == EOF) throw cacheError("err_cache_descend");
            if (next != '5' && next != 'm') break;
            if (!nextLine()) throw cacheError("err_cache_descend");
            (line[0] == '5' ? md5 : mode).assign(valueOf(line));
        }
        if (mode.empty() && md5.empty()) {
            owner->addProvide(DependencyPtr(new DependencyLogical(path, owner)));
            return;
        }
        const uint32_t fileMode = mode.empty() ? 0 : static_cast<uint32_t>(parseNumber(mode));
        owner->addProvide(DependencyPtr(new DependencyFile(path, fileMode, md5, owner)));
    }

    Package* package() {
        if (!built) build();
        return built.get();
    }

    void build() {
        const std::string& nameText = single('N');
        const std::string pkgName = nameText.empty() ? "nameless" : nameText;
        if (single('V').empty()) {
            std::string collected;
            for (size_t i = 0; i < kSingleCount; ++i) {
                const char tag = kSingleTags[i];
                if (present[i] || std::strchr("AEFLNV", tag) != nullptr) collected += std::string(" '") + tag + "=" + values[i] + "'";
            }
            LogRecord(1, LOG_LINE) << collected;
            throw cacheError("err_cache_pkgvers");
        }
        std::string versionText = single('V');
        if (!single('E').empty()) versionText = single('E') + ":" + versionText;
        if (!single('L').empty()) versionText += "-" + single('L');
        const std::string& archText = single('A');
        std::string file = single('F');
        if (file.empty()) file = "dummy_filename_" + pkgName + "-" + versionText + ".rpm";

        built.reset(Package::createFromFileName(pkgName, versionText, file));
        built->setArch(archText.empty() ? std::string("all") : archText);
        if (!single('f').empty()) built->setFileTime(parseNumber(single('f')));
        if (!single('B').empty()) built->setBuildTime(single('B'));
        if (!single('s').empty()) built->setSize(single('s'));
        if (!single('M').empty()) built->setMd5(std::string_view(single('M')));
    }

    LineSource& source;
    int* counter;
    std::string line;
    std::string rawLine;
    std::string values[kSingleCount];
    bool present[kSingleCount] = {};
    std::unique_ptr<Package> built;
};

} // namespace

namespace {

Package* readRecord(LineSource& source, int* lineCounter) {
    RecordReader reader(source, lineCounter);
    try {
        return reader.read();
    } catch (RecordReader::Unterminated& unterminated) {
        throw unterminated.e;
    } catch (error& e) {
        e.addLine(1, 1, 1, 3) << "Error in Package::createFromCache: input line  " << *lineCounter << ": " << reader.lastLine();
        throw;
    }
}

} // namespace

Package* Package::createFromCache(FILE* in, int* lineCounter) {
    FileLines lines(in);
    return readRecord(lines, lineCounter);
}

Package* Package::createFromCache(std::istream& in, int* lineCounter) {
    StreamLines lines(in);
    return readRecord(lines, lineCounter);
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
    for (const DependencyPtr& d : requires_) out << "R:" << *d << "\n";
    for (const DependencyPtr& d : provides) {
        out << "P:" << *d << "\n";
        if (!d->isFile()) continue;
        const DependencyFile* file = static_cast<const DependencyFile*>(d.get());
        const std::string md5Text = file->getMd5Text();
        out << "m:" << file->getMode() << "\n";
        out << "5:" << (md5Text == std::string(32, '0') ? std::string() : md5Text) << "\n";
    }
    for (const DependencyPtr& d : conflicts) out << "C:" << *d << "\n";
    for (const DependencyPtr& d : obsoletes) out << "O:" << *d << "\n";
    out << "X:\n";
    out.flush();
}
