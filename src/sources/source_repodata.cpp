/*
 * Reads a yum repository and offers its rpm packages. The constructor fetches the index and
 * remembers where the primary and filelists files are, with their checksums and sizes. The brief
 * step turns the primary file into packages and fills maps keyed by pkgid and by package. The full
 * step uses those maps to attach file lists, so it needs a brief step before it, and downloading
 * uses them to find each package's digest. Metadata and package files pass through the same
 * fetcher and the same digest check, and compressed metadata is unpacked into a temporary file for
 * the time of parsing.
 */
#include "sources/source_repodata.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/make_shared.hpp>

#include "config/secret_mask.h"
#include "core/tinybind.h"
#include "core/gzip_file.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "core/util.h"
#include "packages/file_dependency.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "packages/system/work_dir.h"

namespace {

std::string addressOf(const void* object) {
    std::ostringstream out;
    out << object;
    return out.str();
}

// The packages that the running system's version lists with an explicit
// zero epoch, whatever a repository says.
std::vector<std::string> zeroEpochNames() {
    // Only the first character of the version counts, so "5.8" selects the list for '5'. Other
    // vendors, an empty version and other first characters give an empty list, which leaves the
    // repository's epochs in force.
    const Opsys system;
    if (system.getVendor() != "CentOS" || system.getVersion().empty()) return {};
    static const std::vector<std::string> samba{"samba", "samba-client", "samba-common", "samba-swat"};
    std::vector<std::string> names = samba;
    switch (system.getVersion()[0]) {
    case '3':
        break;
    case '4':
        names.insert(names.end(), {"firefox", "thunderbird"});
        break;
    case '5':
        names.insert(names.end(), {"thunderbird", "tomcat5", "tomcat5-admin-webapps", "tomcat5-common-lib",
                                   "tomcat5-jasper", "tomcat5-jasper-javadoc", "tomcat5-jsp-2.0-api",
                                   "tomcat5-jsp-2.0-api-javadoc", "tomcat5-server-lib", "tomcat5-servlet-2.4-api",
                                   "tomcat5-servlet-2.4-api-javadoc", "tomcat5-webapps"});
        break;
    default:
        return {};
    }
    return names;
}

// A metadata file ready to be parsed: the downloaded file itself, or, when it
// is compressed, its contents in a new private file that goes away with
// this object, also when reading fails.
class MetadataFile {
public:
    // `kind` names the temporary file; `primary` selects the messages and codes.
    MetadataFile(const std::string& local, const char* kind, bool primary) : path(local) {
        // An uncompressed file is parsed where it lies. The temporary name stays empty, which
        // tells the destructor that there is nothing to remove.
        if (local.find(".gz") == std::string::npos) return;
        int failure = 0;
        const std::string& directory = privateWorkDirectory(&failure);
        if (directory.empty())
            throw error(4, 1, 1, 2) << (messageFormat("err_mkdir") % "/tmp/wendrix.XXXXXX" % std::strerror(failure));
        std::string pattern = directory + "/wendrix_tmp_" + kind + ".XXXXXX";
        // mkstemp writes the chosen name over the X characters, so the string has to be writable
        // and names the real file afterwards. The file is created here only to reserve the name;
        // copyTo fills it by path.
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) throw error(4, 1, 1, 2) << (messageFormat("err_filewrite1") % pattern % std::strerror(errno));
        ::close(fd);
        path = temporary = pattern;
        // Declared outside the try block so that the handler can tell a file that could not be
        // opened (still null) from one that failed later.
        std::unique_ptr<GzipFile> compressed;
        // A constructor that throws gets no destructor call, so the handler has to remove the
        // temporary file itself.
        try {
            // In process, and bounded: a file that inflates beyond any real
            // repository's metadata is refused, naming it.
            compressed.reset(new GzipFile(local));
            compressed->copyTo(temporary);
        } catch (error& e) {
            ::unlink(temporary.c_str());
            // A compressed file that can't be read takes the codes of the
            // file it is (below); a failing write keeps its own.
            if (!compressed || compressed->failed()) e.errorClass = e.retry = e.systemState = e.support = 0;
            if (primary) e.addLine(4, 1, 1, 2) << (messageFormat("err_ungzip_repodata_primary") % local);
            else e.addLine(1, 1, 1, 2) << (messageFormat("err_ungzip_repodata_filelist") % local);
            // The handler caught by reference, so this passes on the same error object with the
            // changed codes and the added line.
            throw;
        }
    }
    ~MetadataFile() {
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
    MetadataFile(const MetadataFile&) = delete;
    MetadataFile& operator=(const MetadataFile&) = delete;

    // What the caller parses: the downloaded file or its unpacked copy. It is valid only while
    // this object lives.
    std::string path;

private:
    // Set only for a compressed file, so the destructor never deletes the download itself.
    std::string temporary;
};

// The size in bytes that a "data" element of repomd.xml declares for its
// file; 0 when it declares none that reads as one.
std::int64_t declaredSize(const tinybind::Element& data) {
    const TiXmlElement* size = data->FirstChildElement("size");
    if (size == nullptr || size->GetText() == nullptr) return 0;
    const std::string text = trim(size->GetText());
    // Eighteen digits are at most 999999999999999999, which fits a signed 64-bit number, so the
    // conversion below cannot overflow. " 2048 " gives 2048, while "-5" and "12k" give 0 like a
    // missing size.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(text);
}

// A number that does not parse keeps its own error and gains a line with the metadata file and the
// element's position, since the parser alone knows neither.
int numberAttribute(const tinybind::Element& element, const char* name, const std::string& file) {
    try {
        return parseNumber(tinybind::attributeOrEmpty(element, name));
    } catch (error& e) {
        e.addLine(1, 1, 1, 2) << (messageFormat("err_repodata_badnumber") % file % tinybind::positionText(element));
        throw;
    }
}

} // namespace

SourceRepodata::SourceRepodata(Repository* repository_, const std::string& url, const std::string& user,
                               const std::string& password, const std::string& targetDir,
                               const DownloadProgressSinkMaker& makeProgress)
    : Source(repository_, SourceOrigin{SourceOrigin::REPODATA, {}}), fetcher(SourceUrl(url), targetDir, makeProgress) {
    // The address is masked because a URL can carry a user name and password.
    LogRecord(1, LOG_LINE) << "Use additional source: " << maskedUrl(url);
    LogRecord(3, LOG_LINE) << "DEBUG: new SourceRepodata: " << addressOf(this) << ", target_dir=" << targetDir;
    // The credentials have to be in place before the first fetch, which is the index just below.
    fetcher.user = user;
    fetcher.password = password;

    tinybind::Document index(fetcher.getCatalogueFile("repodata/repomd.xml"));
    const tinybind::Element root(index.rootElement("repomd"));
    // Data elements of other types are passed over. If a type occurs twice, the later element
    // replaces the earlier one.
    for (tinybind::ChildIterator data(root, "data"); data; ++data) {
        const tinybind::Element location = tinybind::getChild(*data, "location");
        const std::string type = tinybind::attributeOrEmpty(*data, "type");
        std::string checksum;
        // The checksum is optional, and the text stays empty without it. Type and digest are
        // joined into one string, such as "sha256:ab12", which checkDigest splits again. The
        // const_cast only satisfies the wrapper; the element is just read.
        if (const TiXmlElement* sum = (*data)->FirstChildElement("checksum")) {
            const tinybind::Element element(const_cast<TiXmlElement*>(sum));
            checksum = tinybind::attributeOrEmpty(element, "type") + ":" + tinybind::getText(element, false);
        }
        const std::int64_t size = declaredSize(*data);
        if (type == "primary") {
            primary = {tinybind::getRequiredAttribute(location, "href"), checksum, size};
        } else if (type == "filelists") {
            filelists = {tinybind::getRequiredAttribute(location, "href"), checksum, size};
        }
    }
}

// Both metadata files come through here, so a digest that the index gives is compared before any
// parsing or unpacking starts. An entry without one is used after a warning.
std::string SourceRepodata::checkedMetadataFile(const MetadataEntry& entry) {
    const std::string local = fetcher.getSizedFile(entry.href, entry.size);
    if (entry.checksum.empty()) {
        LogRecord(1, LOG_LINE) << "Warning: the repodata index of '" << repositoryName() << "' gives no checksum of "
                               << entry.href;
        return local;
    }
    checkDigest(local, entry.href, entry.checksum, {"metadata file", "the repodata index"});
    return local;
}

void SourceRepodata::checkDigest(const std::string& local, const std::string& href, const std::string& checksum,
                                 const DigestOrigin& origin) const {
    // The split is at the first colon. "SHA256: AB12" gives the type "sha256" and the digest
    // "ab12", so neither letter case nor blanks around the digest cause a mismatch.
    const std::string::size_type colon = checksum.find(':');
    const std::string type = boost::algorithm::to_lower_copy(checksum.substr(0, colon));
    const std::string expected = boost::algorithm::to_lower_copy(trim(checksum.substr(colon + 1)));
    const std::string actual = digestOfFile(local, type);
    // An empty result stands for a type that can't be computed. It is refused with its own message
    // instead of being reported as a damaged file.
    if (actual.empty())
        throw error(1, 1, 1, 2) << "The " << origin.list << " of '" << repositoryName() << "' gives a checksum of "
                                << escapeControls(href) << " of the unknown type '" << escapeControls(type) << "'.";
    if (actual != expected)
        throw error(1, 1, 1, 2) << "The " << origin.file << " " << local << " does not match the " << type
                                << " checksum that " << origin.list << " gives for it (" << escapeControls(expected)
                                << "); it is damaged or was changed.";
}

SourceRepodata::~SourceRepodata() = default;

std::string SourceRepodata::repositoryName() const {
    // Used for messages only. The test is needed because front() must not be called on an empty
    // container.
    return fetcher.baseUrls.empty() ? std::string() : fetcher.baseUrls.front();
}

std::string SourceRepodata::entryToDependency(const TiXmlElement& entry) const {
    const tinybind::Element element(const_cast<TiXmlElement*>(&entry));
    const std::string name = tinybind::attributeOrEmpty(element, "name");
    const std::string flags = tinybind::attributeOrEmpty(element, "flags");
    const std::string epoch = tinybind::attributeOrEmpty(element, "epoch");
    if (name.empty()) throw error(1, 1, 1, 2) << (messageFormat("err_repodata_depname") % repositoryName());
    // Without flags there is no condition, and version attributes on the entry are ignored.
    if (flags.empty()) return name;

    static const char* const operators[][2] = {
        {"LE", " <= "}, {"LT", " < "}, {"GE", " >= "}, {"GT", " > "}, {"EQ", " = "}};
    const char* op = nullptr;
    for (const auto& entryOp : operators)
        if (flags == entryOp[0]) op = entryOp[1];
    // An unknown operator is an error, since dropping the condition would turn it into a
    // dependency on any version.
    if (op == nullptr)
        throw error(1, 1, 1, 2) << (messageFormat("err_repodata_badcond") % repositoryName() % flags);
    // Name "foo", flags "GE", epoch "1", ver "2.0" and rel "3" build up as "foo >= ", then "foo >=
    // 1:", then "foo >= 1:2.0-3". Without an epoch the colon is left out too.
    std::string text = name + op;
    if (!epoch.empty()) text += epoch + ":";
    return text + tinybind::attributeOrEmpty(element, "ver") + "-" + tinybind::attributeOrEmpty(element, "rel");
}

// Each package is built completely, offered to the repository, and only then handed to the pool
// and entered in the maps. An exception midway leaves the packages added before it in place.
void SourceRepodata::doGetBrief() {
    // The three containers describe one reading of the primary file. Ids and package pointers of
    // an earlier reading must not mix with this one, or the full step could attach files to the
    // wrong package.
    packagesById.clear();
    refusedIds.clear();
    packageChecksums.clear();
    if (primary.href.empty()) {
        LogRecord(1, LOG_LINE) << "Warning: the repodata repository '" << repositoryName()
                               << "' names no primary metadata file; it offers no packages.";
        return;
    }
    // This object has to stay until the end of the method: its path is also quoted in the errors
    // about bad numbers.
    const MetadataFile file(checkedMetadataFile(primary), "primary", true);
    tinybind::Document document(file.path);
    const tinybind::Element root(document.rootElement("metadata"));
    const std::vector<std::string> zeroEpoch = zeroEpochNames();
    for (tinybind::ChildIterator item(root, "package"); item; ++item) {
        const tinybind::Element element = *item;
        const std::string name = tinybind::getText(tinybind::getChild(element, "name"), false);
        const tinybind::Element version = tinybind::getChild(element, "version");
        std::string epoch = tinybind::attributeOrEmpty(version, "epoch");
        // An epoch of "0" counts as none, giving "2.0-3" rather than "0:2.0-3". The listed names
        // are handled afterwards, because they need the explicit zero whatever the repository
        // gave, including a missing or different epoch.
        if (epoch == "0") epoch.clear();
        if (std::find(zeroEpoch.begin(), zeroEpoch.end(), name) != zeroEpoch.end()) epoch = "0";
        std::string versionText = epoch.empty() ? std::string() : epoch + ":";
        versionText += tinybind::attributeOrEmpty(version, "ver") + "-" + tinybind::attributeOrEmpty(version, "rel");

        // The smart pointer owns the package until it is accepted, so a parse error in the lines
        // below frees it.
        std::unique_ptr<Package> package(new RPMPackage(name, versionText));
        package->setType('u');
        package->setArch(tinybind::getText(tinybind::getChild(element, "arch"), false));
        // The checksum's text serves twice: as the pkgid by which the filelists file refers to the
        // package, and as the digest of the rpm file.
        const tinybind::Element checksum = tinybind::getChild(element, "checksum");
        const std::string pkgid = tinybind::getText(checksum, false);
        package->setSize(numberAttribute(tinybind::getChild(element, "size"), "package", file.path));
        const tinybind::Element time = tinybind::getChild(element, "time");
        package->setBuildTime(numberAttribute(time, "build", file.path));
        package->setFileTime(numberAttribute(time, "file", file.path));
        const TiXmlElement* location = element->FirstChildElement("location");
        if (location != nullptr)
            package->setFileName(tinybind::attributeOrEmpty(const_cast<TiXmlElement*>(location), "href"));

        const tinybind::Element format = tinybind::getChild(element, "format");
        // Pairs each section of the format element with the method that takes its entries, so that
        // one loop serves all four. A section that is absent simply adds nothing.
        const struct {
            const char* section;
            void (Package::*add)(std::string_view);
        } sections[] = {{"rpm:provides", &Package::addProvide},
                        {"rpm:conflicts", &Package::addConflict},
                        {"rpm:obsoletes", &Package::addObsolete},
                        {"rpm:requires", &Package::addRequire}};
        for (const auto& s : sections) {
            const TiXmlElement* section = format->FirstChildElement(s.section);
            if (section == nullptr) continue;
            for (const TiXmlElement* entry = section->FirstChildElement("rpm:entry"); entry != nullptr;
                 entry = entry->NextSiblingElement("rpm:entry"))
                ((*package).*s.add)(entryToDependency(*entry));
        }

        // The repository is asked before ownership moves to the pool. A refused package is still
        // held by the local pointer and is destroyed as this iteration ends.
        if (!addPackage(package.get())) {
            // Refused packages stay out of the map: their file lists are skipped.
            packagesById.erase(pkgid);
            refusedIds.insert(pkgid);
            continue;
        }
        // Only ownership moves, not the object, so the pointer that the repository just received
        // stays valid.
        Package* added = keepPackage(std::move(package));
        LogRecord(3, LOG_LINE) << "DEBUG: SourceRepodata (" << addressOf(this) << "): add " << *added;
        // An id is in either this map or the refused set, not both. When a pkgid occurs more than
        // once, the last occurrence decides, which is why each branch also erases from the other
        // container.
        packagesById[pkgid] = added;
        // An empty pkgid holds no digest, so no entry is made for the package.
        if (!pkgid.empty()) packageChecksums[added] = tinybind::attributeOrEmpty(checksum, "type") + ":" + pkgid;
        refusedIds.erase(pkgid);
    }
}

// Relies on the maps of the brief step: packages are looked up by pkgid, not by name. Entries are
// applied as they are read, so an error midway leaves the earlier packages with their files.
void SourceRepodata::doGetFull() {
    if (filelists.href.empty()) {
        LogRecord(1, LOG_LINE) << "Warning: the repodata repository '" << repositoryName()
                               << "' names no filelists metadata file; its packages have no file lists.";
        return;
    }
    const MetadataFile file(checkedMetadataFile(filelists), "filelist", false);
    tinybind::Document document(file.path);
    const tinybind::Element root(document.rootElement("filelists"));
    for (tinybind::ChildIterator item(root, "package"); item; ++item) {
        const tinybind::Element element = *item;
        const std::string pkgid = tinybind::attributeOrEmpty(element, "pkgid");
        const std::string name = tinybind::attributeOrEmpty(element, "name");
        const auto found = packagesById.find(pkgid);
        // An id that is neither known nor refused means that the two metadata files describe
        // different states of the repository, so reading stops.
        if (found == packagesById.end()) {
            if (refusedIds.count(pkgid) != 0) continue;
            throw error(1, 1, 1, 2) << (messageFormat("err_repodata_sync") % primary.href % filelists.href);
        }
        Package* package = found->second;
        if (package->getSource() != this)
            throw error(3, 1, 1, 2) << "pkgid " << pkgid << " comes not from this source!"
                                    << " (this " << addressOf(this) << " pkgfromsource "
                                    << addressOf(package->getSource());
        // Cross-checks the pairing: the same pkgid under another name also shows that the two
        // files do not belong together.
        if (name != package->getName())
            throw error(1, 1, 1, 2) << (messageFormat("err_repodata_sync2") % primary.href % filelists.href);
        // The files join the provides that the brief step took from the primary file.
        for (tinybind::ChildIterator entry(element, "file"); entry; ++entry) {
            const std::string type = tinybind::attributeOrEmpty(*entry, "type");
            // Entries without a type attribute, and those of a type other than "dir" or "ghost",
            // get mode 0.
            const uint32_t mode = type == "dir" ? 0x4000 : type == "ghost" ? 0xA000 : 0;
            package->addProvide(
                boost::make_shared<DependencyFile>(tinybind::getText(*entry, false), mode, "", package));
        }
    }
}

// Before this call the package's file name is the location within the repository; after success it
// is the path of the local copy. The name is changed last, so after a failed fetch or check it
// still holds the location.
void SourceRepodata::downloadPackage(Package* package) {
    LogRecord(3, LOG_LINE) << "SourceRepodata: download " << package->getFileName();
    const std::string local = fetcher.getSizedFile(package->getFileName(), package->getSize());
    // Looked up by the package's address, so it has to be the very object that the brief step
    // added. A package without an entry is taken as fetched.
    const auto checksum = packageChecksums.find(package);
    if (checksum != packageChecksums.end()) {
        try {
            checkDigest(local, package->getFileName(), checksum->second, {"package file", "the primary metadata"});
        } catch (const error&) {
            // A downloaded copy that failed its check keeps no package's name;
            // a local source's own file stays.
            if (!fetcher.isLocal()) ::unlink(local.c_str());
            // The error goes on to the caller after the cleanup, so the package does not get the
            // path of a file that failed its check.
            throw;
        }
    }
    package->setFileName(local);
}
