// The mutation harness of the readers of files that come from a mirror, from
// a directory an administrator names, or from the installer's own state that
// a crash or a full disk may have cut short (see reader_mutation.h).

#include "reader_mutation.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "config/setting_line.h"
#include "config/settings_file.h"
#include "config/source_url.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/gzip_file.h"
#include "core/log.h"
#include "core/opsys.h"
#include "loading/build_loader.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "core/run_records.h"
#include "core/tinybind.h"
#include "packages/package_records.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "sources/source_repodata.h"
#include "transfer/ext_catalog_feed.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"
#include "updates/mu_installed_db.h"

namespace fs = std::filesystem;

namespace readermutation {

namespace {

// Truncating matters because the same paths are rewritten for input after input: a short input
// must not keep the tail of a longer one before it. Binary mode writes the mutated bytes
// unchanged. A path that cannot be opened raises nothing here, so the directory has to exist
// beforehand.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The seeded mutations of one input.
class Mutator {
public:
    // The seed only sets the start of the sequence. Every later draw moves it on, so the text of
    // one input depends on all the inputs drawn before it from the same Mutator.
    explicit Mutator(uint32_t seed) : random(seed) {}

    // Applies one to four mutations, each to the result of the one before. `others` supplies the
    // material for splicing and may contain the seed of `text` itself.
    std::string mutate(std::string text, const std::vector<std::string>& others) {
        // Inputs stay below a few megabytes: past that a run reads few
        // inputs, and the readers' size limits have their own tests.
        const int rounds = 1 + below(4);
        // `once` gets a copy, so a result that has grown past kMaxInput is simply dropped and the
        // next round goes on from the last text that fitted. When every round is dropped, the
        // input comes back unchanged.
        for (int i = 0; i < rounds; ++i) {
            std::string next = once(text, others);
            if (next.size() <= kMaxInput) text = std::move(next);
        }
        return text;
    }

private:
    // 4 << 20 is 4194304 bytes. The limit is checked after each mutation, not inside it, so a
    // single step may build a larger text for a moment.
    static constexpr size_t kMaxInput = size_t(4) << 20;

    // Draws from 0 to n - 1. Zero is answered separately because n - 1 would wrap round to the
    // largest size_t and give the distribution a huge range. Callers that index with the result
    // must still rule out an empty container themselves.
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    // A position just before or after one of the bytes that delimit lines,
    // markup and values, or anywhere when the text has none.
    size_t boundary(const std::string& text) {
        // std::strchr also finds the terminating zero of kMarks, so a zero byte in the text would
        // count as a mark without the second test below. Adding 0 or 1 to the index chooses the
        // side of the mark.
        static const char kMarks[] = "\n<>\"'=:/ ";
        std::vector<size_t> at;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::strchr(kMarks, text[i]) != nullptr && text[i] != '\0') at.push_back(i + below(2));
        // The result may equal text.size(), for instance after a final newline. That is valid for
        // insert and substr but not for reading a character, so a caller that indexes with it has
        // to check first.
        return at.empty() ? below(text.size() + 1) : std::min(at[below(at.size())], text.size());
    }

    // The places of the quoted values and of the texts between a ">" and the
    // next "<" (start, length).
    static std::vector<std::pair<size_t, size_t>> values(const std::string& text) {
        // For <a b="1">x</a> the result is (6, 1) for the quoted 1 and (9, 1) for the x. The last
        // ">" has no "<" after it and ends the scan.
        std::vector<std::pair<size_t, size_t>> all;
        for (size_t i = 0; i < text.size(); ++i) {
            const char open = text[i];
            if (open != '"' && open != '\'' && open != '>') continue;
            const size_t end = text.find(open == '>' ? '<' : open, i + 1);
            if (end == std::string::npos) break;
            // Blank text between two tags is left out, so indentation does not crowd out the real
            // values. Quoted values are kept even when they are empty, with length 0.
            if (open != '>' || text.find_first_not_of(" \t\r\n", i + 1) < end) all.emplace_back(i + 1, end - i - 1);
            // Jumping to the closing quote keeps it from being taken for the opening of another
            // value. After a ">" the scan goes on with the next character instead, so quotes
            // inside an element's text are looked at too.
            if (open != '>') i = end;
        }
        return all;
    }

    // The lines of the text with their ends.
    static std::vector<std::string> lines(const std::string& text) {
        // Each line keeps its newline, and a last line without one is taken as it stands. Joining
        // the result therefore gives back exactly the same bytes, which the cases that move lines
        // rely on.
        std::vector<std::string> all;
        size_t from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            end = end == std::string::npos ? text.size() : end + 1;
            all.push_back(text.substr(from, end - from));
            from = end;
        }
        return all;
    }
    static std::string joined(const std::vector<std::string>& all) {
        std::string text;
        for (const std::string& line : all) text += line;
        return text;
    }

    // Applies a single mutation. A case that finds nothing to work on returns the text as it is,
    // so a round may change nothing.
    std::string once(std::string text, const std::vector<std::string>& others) {
        // Several of these lie just outside an integer range: 2147483648 is one above the largest
        // signed 32-bit value, 4294967296 is 2 to the 32nd, and 18446744073709551616 is 2 to the
        // 64th. Others are only partly numbers, or not numbers at all.
        static const char* const kNumbers[] = {"0", "-1", "99999999999999999999", "4294967296", "2147483648",
                                               "-2147483649", "18446744073709551616", "1e308", "0x7fffffff", "+",
                                               "1.2.3.4.5.6.7.8.9", "00000000000000000000000001", "NaN", "-0"};
        static const char* const kBytes[] = {"\0", "\xff", "\xc3", "\xed\xa0\x80", "\xef\xbb\xbf", "\xf4\x90\x80\x80",
                                             "\r", "\t", "&", "&#0;", "&#xffffffff;", "&amp", "<!--", "]]>", "(none)",
                                             "%s%n", "\\", "\"", "'", "#", "[", "]", "\x7f", "\x1b[2J"};
        static const char* const kUnknown[] = {"<unknown a='1'/>", "<unknown>", "</unknown>", "Z:zz\n", "unknown_key=1\n",
                                               "[unknown]\n", "<!DOCTYPE x [<!ENTITY e 'x'>]>", "<?pi x?>",
                                               "<![CDATA[x]]>", " unknown='1'", "\n\n\n", "X:\n", "N:\n", "s:\n"};
        // The draws are 0 to 16. Number 13 has no label of its own and goes to the default case. A
        // new case needs a free number or a larger bound here, otherwise it is never drawn.
        switch (below(17)) {
        case 0:  // byte flips
            // Flips one to eight single bits. Positions are drawn independently, so the same bit
            // can be hit twice and end up as it was.
            if (!text.empty())
                for (int i = 0, n = 1 + below(8); i < n; ++i) text[below(text.size())] ^= char(1u << below(8));
            return text;
        case 1:  // cut at a boundary
            return text.substr(0, boundary(text));
        case 2:  // cut anywhere
            return text.substr(0, below(text.size() + 1));
        case 3: {  // a line repeated
            std::vector<std::string> all = lines(text);
            if (all.empty()) return text;
            const size_t i = below(all.size());
            const std::string line = all[i];
            // Inserts between 1 and 399 copies: the largest draws give 1 + 2 * 199. A zero from
            // either draw leaves a single copy, so plain duplicates stay much more common than
            // long runs.
            for (int n = 1 + below(3) * below(200); n > 0; --n) all.insert(all.begin() + i, line);
            return joined(all);
        }
        case 4: {  // lines removed
            std::vector<std::string> all = lines(text);
            // Removes one to three lines. The emptiness test is made again before each removal,
            // because a short text can run out of lines part of the way through.
            for (int n = 1 + below(3); n > 0 && !all.empty(); --n) all.erase(all.begin() + below(all.size()));
            return joined(all);
        }
        case 5: {  // a number replaced by an extreme one
            // Collects only the first digit of each run, so a long number is no likelier to be
            // picked than a short one. In 18.0.2 the starts are 0, 3 and 5; picking the first and
            // drawing -1 gives -1.0.2.
            std::vector<size_t> digits;
            for (size_t i = 0; i < text.size(); ++i)
                if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))
                    digits.push_back(i);
            if (digits.empty()) return text;
            const size_t from = digits[below(digits.size())];
            size_t to = from;
            while (to < text.size() && std::isdigit(static_cast<unsigned char>(text[to]))) ++to;
            return text.replace(from, to - from, kNumbers[below(std::size(kNumbers))]);
        }
        case 6: {  // a value emptied: between quotes, or after ':' / '=' to the line end
            const size_t at = boundary(text);
            // The boundary may lie at the very end of the text, where there is no character to
            // look at.
            if (at >= text.size()) return text;
            const char mark = text[at];
            const size_t end = (mark == '"' || mark == '\'') ? text.find(mark, at + 1) : text.find('\n', at + 1);
            if (end == std::string::npos) return text;
            // The character at `at` stays and what follows it goes, up to but not including the
            // closing quote or the newline. From the colon of V:2.1 this leaves V:, while from the
            // character after the colon it leaves V:2.
            return text.erase(at + 1, end - at - 1);
        }
        case 7: {  // a long run
            // The length is a power of two from 256 to 1048576, and the run repeats one of six
            // characters. Drawing the exponent rather than the length makes short runs as frequent
            // as long ones.
            const std::string run(size_t(1) << (8 + below(13)), "aA0 <\n"[below(6)]);
            return text.insert(boundary(text), run);
        }
        case 8: {  // odd bytes
            const char* bytes = kBytes[below(std::size(kBytes))];
            // The first entry of the table is a lone zero byte, for which std::strlen gives 0. The
            // minimum of one makes sure that this byte is inserted as well; the constructor with a
            // length copies it.
            return text.insert(below(text.size() + 1), std::string(bytes, std::max<size_t>(1, std::strlen(bytes))));
        }
        case 9: {  // deep nesting
            // Between 16 and 131072 levels. At the greatest depth, start and end tags together
            // take 917504 bytes, which still leaves room under kMaxInput. In half of the draws the
            // tags are never closed.
            const size_t depth = size_t(1) << (4 + below(14));
            std::string open, close;
            for (size_t i = 0; i < depth; ++i) open += "<d>";
            if (below(2) == 0)
                for (size_t i = 0; i < depth; ++i) close += "</d>";
            // Looks for the end of the first tag after the XML declaration, so the nesting lands
            // inside the root element instead of in front of it. Without any tag the search gives
            // npos and the elements go to the start of the text.
            const size_t at = text.find('>', text.find("<", text.find("?>") == std::string::npos ? 0 : text.find("?>") + 2));
            return text.insert(at == std::string::npos ? 0 : at + 1, open + close);
        }
        case 10:  // unknown keys, elements and sections
            return text.insert(boundary(text), kUnknown[below(std::size(kUnknown))]);
        case 11: {  // a piece of another input spliced in
            if (others.empty()) return text;
            const std::string& other = others[below(others.size())];
            // `from` may be the end of the other input, and the length may be zero, so an empty
            // piece is possible and leaves the text unchanged.
            const size_t from = below(other.size() + 1);
            return text.insert(boundary(text), other.substr(from, below(other.size() - from + 1)));
        }
        case 12: {  // a piece copied over elsewhere
            if (text.empty()) return text;
            const size_t from = below(text.size());
            // The piece is 1 to 4096 bytes long and never reaches past the end of the text. It is
            // copied out before the insertion shifts the positions.
            const std::string piece = text.substr(from, below(std::min<size_t>(text.size() - from, 4096)) + 1);
            return text.insert(boundary(text), piece);
        }
        case 14:
        case 15: {  // a quoted value or an element's text replaced by another of the same text
            // Two labels make this twice as likely as most other mutations. Only the content
            // between the delimiters changes, so the markup tends to survive and the input gets
            // past the parser to the checks on meaning.
            const std::vector<std::pair<size_t, size_t>> all = values(text);
            if (all.size() < 2) return text;
            const auto to = all[below(all.size())];
            const auto from = all[below(all.size())];
            // Both places were measured on the unchanged text. The substr makes its copy before
            // the replacement begins, so the two may overlap or be the same place.
            return text.replace(to.first, to.second, text.substr(from.first, from.second));
        }
        case 16: {  // a quoted value or an element's text replaced by an odd one
            static const char* const kValues[] = {"", " ", "0", "-1", "99999999999999999999", "4294967296", "1e308",
                                                  "../../../../etc/passwd", "/", "//", ".", "..", "a/../../b", "%s%n",
                                                  "yes", "no", "true", "false", "*", ",", ", ,", "(none)", "\xff\xfe"};
            const std::vector<std::pair<size_t, size_t>> all = values(text);
            if (all.empty()) return text;
            const auto to = all[below(all.size())];
            // One draw in eight gives a long value of 64 to 131072 letters; the others take an
            // entry from the table.
            const std::string odd = below(8) == 0 ? std::string(size_t(1) << (6 + below(12)), 'v') : kValues[below(std::size(kValues))];
            return text.replace(to.first, to.second, odd);
        }
        default: {  // a line swapped with another
            std::vector<std::string> all = lines(text);
            if (all.size() < 2) return text;
            std::swap(all[below(all.size())], all[below(all.size())]);
            return joined(all);
        }
        }
    }

    std::mt19937 random;
};


// The newlines belong to the marker, so it stands on a line of its own and neither half receives
// them. Readers split at the first marker; if a mutation has copied it, the later ones stay in the
// second half as ordinary content.
const char kSplit[] = "\n@@@@\n";

// A package-cache record with a line of every kind the reader knows.
std::string cacheRecord(int i) {
    // The number keeps the records apart: for 3 the name is tool3, the version 2.3 and the file
    // tool3-2.3-1.noarch.rpm. Odd numbers write E:1 and even ones E:(none), so seeds made of
    // several records hold both forms.
    const std::string n = std::to_string(i);
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    std::string text = "F:tool" + n + "-2." + n + "-1.noarch.rpm\nN:tool" + n + "\nE:" + (i % 2 ? "1" : "(none)");
    text += "\nV:2." + n + "\nL:1\nA:noarch\ns:" + std::to_string(1000 + i) + "\nM:" + md5 + "\n# a comment\n";
    text += "R:libc" + n + " >= 2\nR:rpmlib(Feature) <= 1\nP:tool" + n + " = 2." + n + "-1\n";
    text += "P:/usr/bin/tool" + n + "\n5:" + md5 + "\nm:33261\nP:/usr/lib/tool" + n + "\nm:41471\n5:target\n";
    return text + "C:rival" + n + "\nO:oldtool" + n + " < 2\nX:\n";
}

// The second read uses the same repository and the same source, so a valid record meets whatever
// state the input left behind. The main cache seed contains record 1 too, which makes it a
// duplicate whenever the input's own copy was accepted.
void readCache(std::istream& in) {
    Repository repository;
    repository.addFromCache(in, 's', Repository::DUPS_REPLACE_SAME_SOURCE, nullptr, "input");
    std::istringstream again(cacheRecord(1));
    repository.addFromCache(again, 's', Repository::DUPS_REPLACE_SAME_SOURCE, nullptr, "again");
}

// Leaves the compressed file at `path` and returns its bytes. gzclose writes out the remaining
// data and the trailer, so the file must not be read back before it.
std::string gzipped(const std::string& text, const fs::path& path) {
    gzFile out = gzopen(path.c_str(), "wb");
    gzwrite(out, text.data(), unsigned(text.size()));
    gzclose(out);
    return readFile(path);
}

// An input that stands for one file of a copy of the sample source: the
// file's name on its first line, its content after. The copy's file is the
// input while this lives, and the sample's again afterwards.
class SourceFileInput {
public:
    // A name counts only if it is a key of `files`. A mutated first line such as ../x therefore
    // matches nothing, and no file outside the copy's known ones is written.
    SourceFileInput(const fs::path& copy, const std::map<std::string, std::string>& files, const std::string& input) {
        const size_t end = input.find('\n');
        const auto found = files.find(input.substr(0, end));
        applies = end != std::string::npos && found != files.end();
        if (!applies) return;
        path = copy / found->first;
        original = found->second;
        writeFile(path, input.substr(end + 1));
    }
    // Runs also when the reader throws, so the next input finds the sample unchanged. A process
    // that is killed skips this, but `readers` makes its copies afresh at the next start.
    ~SourceFileInput() {
        if (applies) writeFile(path, original);
    }
    // A second object for the same file would put the original back while the first still needs
    // its input there.
    SourceFileInput(const SourceFileInput&) = delete;
    SourceFileInput& operator=(const SourceFileInput&) = delete;

    // False when the input has no newline or its first line names no known file. The copy is
    // untouched then, and callers return without reading anything.
    bool applies;

private:
    fs::path path;
    std::string original;
};

// Loads the whole catalogue of the source with every release selected, as
// the command line does, and asks for every component.
void loadTree(const fs::path& source, const fs::path& dpkg, const fs::path& target) {
    // Starts from an empty target, so nothing fetched for an earlier input can stand in for a file
    // of this one.
    fs::remove_all(target);
    fs::create_directories(target);
    // The order of these objects matters: several hold pointers to ones declared above them, and
    // destruction runs from the last to the first, so what is pointed to goes last.
    Repository repository;
    SourceSysDeb system(&repository, dpkg);
    FileFetcher fetcher(SourceUrl(source.string() + "/"), target, nullptr);
    SourceManager sourceManager(&repository);
    ComponentManager components;
    ParamManager settings;
    MicroUpdateManager patches(&fetcher, &components);
    guard_list_t guards;
    BuildManager catalogue(fetcher, "");
    // The installed packages have to be in the repository before the catalogue compares its
    // releases with them.
    system.loadFull();
    catalogue.checkInstalledReleases(&repository);
    for (const auto& release : catalogue.releases) release->selected = true;
    {
        // The inner block ends the loader's life after its commit, before the component tree is
        // examined and changed below.
        BuildLoader loader(&repository, &components, &fetcher, &sourceManager, &settings, &patches, &guards);
        catalogue.visit(loader);
        loader.commit();
    }
    ComponentManager::CheckInstalled check(&repository);
    components.visit(check);
    components.setRequestByName(REQ_INSTALL, "");
    ComponentsChangeset changes;
    components.getCurrentChanges(&changes);
    // Changes are applied only when they resolve; a tree with unsolvable requirements skips this
    // step. The package list is asked for either way, so that code runs on unresolved trees as
    // well.
    if (components.resolveComponents(&changes)) components.applyChangeset(changes);
    cpkgs_t packages;
    components.getPackagesToInstall(packages, &repository);
}

// The catalogue files of the sample source below `root`, by their relative paths.
std::map<std::string, std::string> sourceFiles(const fs::path& root) {
    // Keys look like talvo/18.0.2/debian-12-x86_64.xml. They are the names that SourceFileInput
    // expects on the first line of an input, and the texts are what it puts back.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".xml" || extension == ".inf3"))
            files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
    }
    return files;
}

} // namespace

// Builds the seeds and the fixed files below `work`, which must exist already. The readers capture
// their paths and texts by value because they are called after this function has returned. Several
// share work/target, so they cannot run at the same time on one work directory.
std::map<std::string, Reader> readers(const fs::path& work, const fs::path& sample) {
    std::map<std::string, Reader> all;

    std::string cache;
    for (int i = 0; i < 4; ++i) cache += cacheRecord(i) + "\n";
    all["cache"] = {{cache, cacheRecord(7)}, [](const std::string& input) {
                        std::istringstream in(input);
                        readCache(in);
                    }};

    const std::string dpkg =
        "s:install ok installed\nF:base-files_installed.deb\nN:base-files\nV:12.4+deb12u5\nA:amd64\nP:, \nX:\n"
        "s:install ok half-configured\nF:half_installed.deb\nN:half\nV:1:2.0-1\nA:all\nP:, a, b (= 1)\nX:\n"
        "s:hold ok triggers-pending\nF:mail_installed.deb\nN:mail\nV:3.0\nA:amd64\nP:, mail-transport-agent, smtpd\nX:\n";
    all["deb"] = {{dpkg}, [](const std::string& input) {
                      std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(const_cast<char*>(input.data()), input.size(), "r"),
                                                               fclose);
                      // An empty input stops here, before the stream is handed on; the deleter is
                      // not called if fmemopen returned null.
                      if (input.empty()) return;
                      // The records made from the status text go on through the cache reader, so
                      // one mutation tests both steps.
                      std::istringstream records(SourceSysDeb::installedRecords(in.get()));
                      readCache(records);
                  }};

    const fs::path gz = work / "input.gz";
    // The second seed is two gzip members one after the other, which the format allows as a single
    // file. Mutations work on the compressed bytes, so they hit headers, data and checksums.
    all["gzip"] = {{gzipped(cache, work / "seed1.gz"), gzipped(cacheRecord(3), work / "seed2.gz") + gzipped(cache, work / "seed3.gz")},
                   [gz](const std::string& input) {
                       writeFile(gz, input);
                       GzipFile file(gz, 1 << 20);
                       Repository repository;
                       repository.addFromCache(file, 's', Repository::DUPS_REPLACE_SAME_SOURCE, nullptr, gz);
                   }};

    const std::map<std::string, std::string> files = sourceFiles(sample);
    // Patch lists are XML files too, but they are kept out of these seeds because they have a
    // reader of their own below.
    std::vector<std::string> builds;
    for (const auto& [name, text] : files)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 && name.find("micro-updates") == std::string::npos)
            builds.push_back(text);
    const fs::path buildPath = work / "build.xml";
    all["build"] = {builds, [buildPath](const std::string& input) {
                        writeFile(buildPath, input);
                        BuildFileObjects objects;
                        BuildInfFile::load(buildPath, "talvo/18.0.2/debian-12-x86_64.xml", objects);
                    }};

    // The catalogue: a copy of the sample source of which one list file is
    // the input; the seeds carry the file's name on their first line.
    const fs::path source = work / "source";
    // A copy may be left over from an earlier run, possibly with an input still in it. Without the
    // removal, fs::copy would also raise on the files that already exist.
    fs::remove_all(source);
    fs::copy(sample, source, fs::copy_options::recursive);
    std::vector<std::string> lists;
    for (const auto& [name, text] : files)
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".inf3") == 0 && name.find("yum-catalogue") == std::string::npos)
            lists.push_back(name + "\n" + text);
    // One build description joins the lists, so the catalogue is also read with a damaged build
    // behind intact list files.
    lists.push_back("talvo/18.0.2/debian-12-x86_64.xml\n" + files.at("talvo/18.0.2/debian-12-x86_64.xml"));
    all["catalogue"] = {lists, [source, files, work](const std::string& input) {
                            SourceFileInput replaced(source, files, input);
                            if (!replaced.applies) return;
                            const fs::path target = work / "target";
                            fs::remove_all(target);
                            fs::create_directories(target);
                            FileFetcher fetcher(SourceUrl(source.string() + "/"), target, nullptr);
                            BuildManager catalogue(fetcher, "");
                            catalogue.getLatestReleaseId("talvo");
                        }};

    const std::string patches =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<patches>\n"
        "  <product id=\"talvo\" version=\"18.0.2\" installed-at=\"20240102T030405\">\n"
        "    <patch version=\"1\" timestamp=\"1700000000\" installed-at=\"20240103T000000\"/>\n"
        "    <patch version=\"2\" timestamp=\"1700000100\" installed-at=\"20240104T000000\"/>\n"
        "  </product>\n"
        "  <product id=\"ovq\" version=\"4.2.1\" installed-at=\"20240105T060708\"/>\n"
        "</patches>\n";
    const fs::path dbPath = work / "microupdates.xml";
    all["patches"] = {{patches}, [dbPath, work](const std::string& input) {
                          writeFile(dbPath, input);
                          // The input may be written differently from how it is saved, so it is
                          // not compared itself. The first save is compared with a save of what
                          // was read back from it, and those two must agree byte for byte.
                          MUInstalledDB db{MUInstalledDB::Empty{}};
                          db.load_db_from_file(dbPath);
                          // What was read is saved, and reads back as the same records.
                          fs::remove(work / "saved.xml");
                          // Both files are removed first so that a result of the previous input
                          // cannot pass for one of this input.
                          fs::remove(work / "saved-again.xml");
                          db.save_db_to_file(work / "saved.xml");
                          if (!fs::exists(work / "saved.xml")) return;
                          MUInstalledDB again{MUInstalledDB::Empty{}};
                          again.load_db_from_file(work / "saved.xml");
                          again.save_db_to_file(work / "saved-again.xml");
                          if (readFile(work / "saved.xml") != readFile(work / "saved-again.xml"))
                              throw std::logic_error("the saved database reads back differently");
                      }};

    // The doubled backslashes leave sequences such as \x41 and \x00 in the file's text for the
    // reader to deal with; the compiler does not turn them into bytes here.
    const std::string settings =
        "# settings of the products\n[talvo]\nadmin-email=\"root@example.com\"\nsite_name=\"My \\\"site\\\"\" # note\n"
        "password=\"\\x41\\x00b\"\n\n[ovq]\nports=80 443   8080\n";
    all["settings"] = {{settings}, [](const std::string& input) {
                           std::istringstream in(input);
                           ComponentSettings read;
                           int line = 0;
                           readComponentSettingsStream(in, read, anySettingIsSecret, &line);
                       }};

    const std::string rc = "# the rc file\nSOURCE=\"https://updates.example/\"\nPROXY_ADDRESS=proxy.example\n"
                           "PROXY_PORT=3128\nSHOW_ALL_RELEASES=yes  # all\nNOTIFY_EMAIL=\"a\\x40b\"\n";
    all["rc"] = {{rc}, [](const std::string& input) {
                     std::istringstream in(input);
                     std::string name, value;
                     // The loop has no body because only the parsing is of interest; it ends when
                     // parseSettingLine reports that there is no further setting.
                     while (parseSettingLine(in, name, value)) {
                     }
                 }};
    // A yum repository's primary and file lists, split at a marker line.
    const std::string primary =
        "<?xml version=\"1.0\"?>\n<metadata xmlns=\"http://linux.duke.edu/metadata/common\" "
        "xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\" packages=\"2\">\n"
        "<package type=\"rpm\"><name>wx-plain</name><arch>x86_64</arch><version epoch=\"0\" ver=\"1.0\" rel=\"2\"/>"
        "<checksum type=\"sha256\" pkgid=\"YES\">id1</checksum><size package=\"1234\" installed=\"1\" archive=\"1\"/>"
        "<time file=\"111\" build=\"222\"/><location href=\"Packages/wx-plain.rpm\"/><format>"
        "<rpm:provides><rpm:entry name=\"wx-cap\" flags=\"EQ\" ver=\"1\" rel=\"1\"/></rpm:provides>"
        "<rpm:conflicts><rpm:entry name=\"wx-evil\"/></rpm:conflicts>"
        "<rpm:obsoletes><rpm:entry name=\"wx-old\" flags=\"LT\" ver=\"1\" rel=\"0\"/></rpm:obsoletes>"
        "<rpm:requires><rpm:entry name=\"wx-dep\" flags=\"GE\" epoch=\"2\" ver=\"1\" rel=\"1\"/></rpm:requires>"
        "</format></package>\n"
        "<package type=\"rpm\"><name>wx-epoch</name><arch>noarch</arch><version epoch=\"3\" ver=\"2.0\" rel=\"1\"/>"
        "<checksum type=\"sha256\" pkgid=\"YES\">id2</checksum><size package=\"99\" installed=\"1\" archive=\"1\"/>"
        "<time file=\"1\" build=\"2\"/><location href=\"Packages/wx-epoch.rpm\"/><format/></package>\n</metadata>\n";
    // The pkgid values repeat the checksums of the primary list, id1 for wx-plain and id2 for
    // wx-epoch. The two seeds have to be changed together to keep describing the same packages.
    const std::string filelists =
        "<?xml version=\"1.0\"?>\n<filelists xmlns=\"http://linux.duke.edu/metadata/filelists\" packages=\"2\">\n"
        "<package pkgid=\"id1\" name=\"wx-plain\" arch=\"x86_64\"><version epoch=\"0\" ver=\"1.0\" rel=\"2\"/>"
        "<file>/opt/wx/plain.txt</file><file type=\"dir\">/opt/wx</file><file type=\"ghost\">/opt/wx/ghost</file>"
        "</package>\n<package pkgid=\"id2\" name=\"wx-epoch\" arch=\"noarch\"><version epoch=\"3\" ver=\"2.0\" "
        "rel=\"1\"/><file>/usr/bin/e</file></package>\n</filelists>\n";
    const fs::path repo = work / "repo";
    fs::create_directories(repo / "repodata");
    // The index is written once and is not mutated, so both lists can be found for every input. It
    // names them as plain XML, which lets the mutated text reach the parsers without a
    // decompression step.
    writeFile(repo / "repodata/repomd.xml",
              "<?xml version=\"1.0\"?>\n<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n<revision>1</revision>\n"
              "<data type=\"primary\"><location href=\"repodata/primary.xml\"/></data>\n"
              "<data type=\"filelists\"><location href=\"repodata/filelists.xml\"/></data>\n</repomd>\n");
    all["repodata"] = {{primary + kSplit + filelists}, [repo, work](const std::string& input) {
                           // When a mutation has destroyed the marker, the whole input becomes the
                           // primary list and the file list is written empty.
                           const size_t split = input.find(kSplit);
                           writeFile(repo / "repodata/primary.xml", input.substr(0, split));
                           writeFile(repo / "repodata/filelists.xml",
                                     split == std::string::npos ? "" : input.substr(split + std::strlen(kSplit)));
                           const fs::path target = work / "target";
                           fs::remove_all(target);
                           fs::create_directories(target);
                           Repository repository;
                           SourceRepodata source(&repository, repo, "", "", target, nullptr);
                           source.loadBrief();
                           source.loadFull();
                       }};

    // The extension catalogue's feed, as its downloader hands it over.
    struct Feed : ExtCatalog::IFeedDownloader {
        // The text is handed back whatever address is asked for, so reading the feed needs no
        // network.
        explicit Feed(std::string text) : text(std::move(text)) {}
        std::string download(const std::string&, const std::string&) override { return text; }
        std::string text;
    };
    // The entries differ on purpose in shape: the second has no download_url, and the third has a
    // number as its version, an array as its release and a nested object under a further key.
    const std::string feed =
        "[\n  {\"code\": \"42\", \"name\": \"Blog\", \"version\": \"1.2\", \"release\": \"3\", "
        "\"download_url\": \"http://x/blog.zip\"},\n  {\"code\": \"43\", \"name\": \"Shop\", \"version\": \"2.0\", "
        "\"release\": \"1\"},\n  {\"code\": \"7\", \"name\": \"Wiki\\u00e9\", \"version\": 0.9, \"release\": [2], "
        "\"download_url\": \"http://x/wiki.zip\", \"extra\": {\"a\": null, \"b\": true}}\n]\n";
    all["feed"] = {{feed}, [](const std::string& input) {
                       ExtCatalog::loadFeed(std::make_shared<Feed>(input), "debian-12-x86_64", "18.0.2");
                   }};

    // A build's patch list from the mirror, read for the build's release.
    const fs::path patchSource = work / "patch-source";
    fs::create_directories(patchSource / "18.0.2/micro-updates");
    all["patchlist"] = {{files.at("talvo/18.0.2/micro-updates/patches.xml")}, [patchSource, work](const std::string& input) {
                            writeFile(patchSource / "18.0.2/micro-updates/patches.xml", input);
                            const fs::path target = work / "target";
                            fs::remove_all(target);
                            fs::create_directories(target);
                            FileFetcher fetcher(SourceUrl(patchSource.string() + "/"), target, nullptr);
                            // The product, release and build are made by hand instead of being
                            // loaded from a catalogue, so a failure here comes from the patch list
                            // and not from other files.
                            auto talvo = std::make_shared<Product>("talvo", "Talvo", false);
                            auto release = std::make_shared<Release>(talvo, "TALVO_18_0_2", "Talvo 18.0.2", "", "18.0.2", "1.0");
                            auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "",
                                                                 "18.0.2/debian-12-x86_64.xml", "");
                            // The path is relative to the fetcher's source and must name the file
                            // the input was just written to.
                            build->patch_lists.push_back("18.0.2/micro-updates/patches.xml");
                            ComponentManager components;
                            components.topNodes.push_back(std::make_shared<WxComponent>(build, "base"));
                            MicroUpdateManager manager(&fetcher, &components);
                            manager.addBuildPatchLists(build);
                        }};

    // The whole options build from the rc file and the per-product settings
    // file, split at the marker line; the home directory is the harness's own.
    const fs::path rcDir = work / "config";
    fs::create_directories(rcDir);
    // get_home_dir() must give the harness's directory before `readers` is called, since a
    // directory is created below it at once.
    fs::create_directories(get_home_dir() + "/.wendrix");
    all["options"] = {{rc + kSplit + settings}, [rcDir](const std::string& input) {
                          const size_t split = input.find(kSplit);
                          writeFile(rcDir / ".wendrixrc", input.substr(0, split));
                          writeFile(componentSettingsPath(),
                                    split == std::string::npos ? "" : input.substr(split + std::strlen(kSplit)));
                          // Has to come before Options is built. The change lasts for the whole
                          // process, so readers that run later see it as well.
                          setenv("XDG_CONFIG_HOME", rcDir.c_str(), 1);
                          std::string program = "wendrix";
                          // The argument vector holds just the program name and the closing null,
                          // so nothing on the command line overrides the settings from the files.
                          // The name is a std::string because argv needs writable characters.
                          char* args[] = {program.data(), nullptr};
                          RunRecords optionsRun;
                          Options options(1, args);
                      }};

    // The component tree, settings and package lists the build loader makes
    // of the sample's build descriptions, one of them the input (its name on
    // the first line, as for the catalogue), with every component asked for.
    const fs::path treeSource = work / "tree-source";
    // This copy is separate from the catalogue reader's, so restoring a file in one never touches
    // the other.
    fs::remove_all(treeSource);
    fs::copy(sample, treeSource, fs::copy_options::recursive);
    const fs::path dpkgDirectory = work / "dpkg";
    fs::create_directories(dpkgDirectory / "updates");
    fs::create_directories(dpkgDirectory / "info");
    // An empty status file stands for a system on which no package is installed.
    writeFile(dpkgDirectory / "status", "");
    std::vector<std::string> descriptions;
    for (const char* name : {"talvo/18.0.2/debian-12-x86_64.xml", "talvo/17.8.11/debian-12-x86_64.xml",
                             "ovq/4.2.1/debian-12-x86_64.xml", "mailguard/1.3.0/debian-12-x86_64.xml"})
        descriptions.push_back(name + std::string("\n") + files.at(name));
    all["tree"] = {descriptions, [treeSource, dpkgDirectory, files, work](const std::string& input) {
                       SourceFileInput replaced(treeSource, files, input);
                       if (!replaced.applies) return;
                       loadTree(treeSource, dpkgDirectory, work / "target");
                   }};
    return all;
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
// Callers that need to tell the two apart have to check for existence first, as the patches reader
// does.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Must run before the readers are used. The fixed system matches the sample's debian-12-x86_64
// builds, so the results do not depend on the machine the harness runs on.
void setUpRun() {
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    Opsys::overrides().name = "Linux";
    Opsys::overrides().vendor = "Debian";
    Opsys::overrides().version = "12";
    Opsys::overrides().arch = "x86_64";
}

// Runs one reader until the time or the number of inputs is used up. Refusals through the
// program's own error types are expected and only counted; other standard exceptions are reported
// and their inputs kept.
Outcome attack(Reader& reader, uint32_t seed, long seconds, long maxInputs, const fs::path& work) {
    Mutator mutator(seed);
    const time_t end = time(nullptr) + seconds;
    Outcome outcome;
    const fs::path current = work / "current";
    // The clock is looked at only between inputs, so the last one may run past the end. A limit
    // that the count never equals leaves the clock alone to stop the loop.
    while (time(nullptr) < end && outcome.inputs != maxInputs) {
        // The seeds take turns by the number of inputs so far. The reader needs at least one seed,
        // because the remainder of a division by zero is undefined.
        const std::string& base = reader.seeds[static_cast<size_t>(outcome.inputs) % reader.seeds.size()];
        const std::string input = mutator.mutate(base, reader.seeds);
        // Written before the reader starts, so if an input crashes or hangs the process, it can
        // still be found in work/current.
        writeFile(current, input);
        ++outcome.inputs;
        // A read that takes longer than ten seconds raises SIGALRM, which ends the process unless
        // a handler is installed. This is how an endless loop becomes visible.
        alarm(10);
        // Handlers are tried in order, so the two expected types must stand before std::exception,
        // or one derived from it would be counted as escaped. Anything not derived from these
        // types leaves the function.
        try {
            reader.read(input);
        } catch (const error&) {
            ++outcome.refused;
        } catch (const tinybind::err&) {
            ++outcome.refused;
        } catch (const std::exception& e) {
            ++outcome.escaped;
            std::cerr << "escaped " << typeid(e).name() << ": " << e.what() << "\n";
            // The count in the name keeps the inputs of one run apart. Overwriting is needed
            // because an earlier run in the same work directory may have left files with the same
            // names.
            fs::copy_file(current, work / ("escaped-" + std::to_string(outcome.escaped)),
                          fs::copy_options::overwrite_existing);
        }
        // Reached after a caught exception too, so the timer of one input never runs on into the
        // next or beyond the loop.
        alarm(0);
    }
    return outcome;
}

} // namespace readermutation
