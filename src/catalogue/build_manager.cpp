/*
 * Reads a source's catalogue files into releases, builds and add-ons. The constructor fetches the
 * catalogue file, and load chooses by its root element: a vendor list gives entries whose files
 * are fetched and parsed in turn, a product file gives one entry, and a build file gives one
 * release with one build. Product files are read downwards, from product to release to build, with
 * current_file holding the path that error messages name. Releases with builds are also noted in
 * readReleases, because the two hold each other and releaseBuilds has to part them. An error in a
 * product file ends the load, while a parse error in an add-on file is logged and the load goes
 * on.
 */
#include "catalogue/build_manager.h"

#include <initializer_list>

#include <tinyxml.h>

#include "catalogue/required_installer.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"
#include "transfer/file_fetcher.h"

using tinybind::ChildIterator;
using tinybind::Element;

namespace {

// A malformed catalogue file: the message of `key` filled with the values.
template <typename... Values>
error fileError(const char* key, const Values&... values) {
    // Each value is fed to the next placeholder. A braced list is evaluated from left to right, so
    // the values go in as the caller ordered them; the 0 after the comma gives each step an int
    // for the list to hold.
    boost::format text = messageFormat(key);
    (void)std::initializer_list<int>{((void)(text % values), 0)...};
    error e(1, 1, 1, 3);
    e << text;
    return e;
}

// The first child element `name`, an empty handle without one.
Element firstChild(const Element& element, const char* name) { return Element(element->FirstChildElement(name)); }

// Joins a path from a catalogue file to the directory of that file: "a" and "b.inf3" give
// "a/b.inf3". An empty directory adds no slash, since "/b.inf3" would start at the root.
std::string prefixed(const std::string& baseDir, const std::string& path) {
    return baseDir.empty() ? path : baseDir + "/" + path;
}

// A control word of the hide_tags attribute and the bits it adds to the mask.
struct HideWord {
    const char* word;
    int32_t value;
};

// Some words stand for several others: interactive (3) is cli and web together (1 | 2), all (15)
// is 1 | 2 | 4 | 8, and inanycase (0x700) joins the three words before it. A word with value 0 is
// recognised but sets no bit. parseHideTags compares exactly, so case matters.
const HideWord kHideWords[] = {
    {"none", 0},       {"cli", 1},       {"web", 2},          {"interactive", 3},     {"query", 4},    {"other", 8},
    {"all", 15},       {"filtered", 0x100}, {"nonfiltered", 0x200}, {"autoassigned", 0x400}, {"inanycase", 0x700},
};

} // namespace

BuildManager::~BuildManager() { releaseBuilds(); }

// Goes through readReleases and not `releases`, because pruning takes releases out of the latter
// while their builds still hold them. The entries are weak, so the list itself keeps no release
// alive. A second call does no harm: the lists are then empty.
void BuildManager::releaseBuilds() {
    for (const std::weak_ptr<Release>& read : readReleases) {
        // The locked pointer keeps the release alive while its own list is cleared. Without it,
        // letting go of the last build could destroy the release in the middle of clear().
        if (const std::shared_ptr<Release> release = read.lock()) release->builds.clear();
    }
    for (const std::shared_ptr<Addon>& addon : addons) addon->builds.clear();
}

// Tries the candidate names in order, takes the first that can be fetched and loads it. When the
// constructor throws, the destructor does not run, so both handlers around load do the parting of
// builds themselves.
BuildManager::BuildManager(FileFetcher& fetcher, const std::string& source_filename) {
    LogRecord(3, LOG_LINE) << "BuildManager::BuildManager: source_filename=" + source_filename;
    std::vector<std::string> candidates;
    // A file named by the source is the single candidate, with no fallback to the default names.
    // Otherwise products.inf3 is preferred and versions.inf3 is tried after it.
    if (!source_filename.empty())
        candidates.push_back(source_filename);
    else
        candidates = {"products.inf3", "versions.inf3"};

    std::string path;
    // Filled for each failed candidate but used only if none succeeds: with products.inf3 missing
    // and versions.inf3 present, the load goes on and this text is dropped. The final message
    // names the first candidate under the first base URL, so the fetcher must have at least one.
    std::string failures;
    for (const std::string& candidate : candidates) {
        try {
            path = fetcher.getCatalogueFile(candidate);
            break;
        } catch (const error& e) {
            failures += "Can't process " + candidate + ": " + e.getMessages() + "\n";
        }
    }
    // The text names the file; failures follow, one a line.
    if (path.empty())
        throw error(1, 1, 1, 2) << Messages::get("err_read_prodsinfo")
                                << fetcher.baseUrls.front() + fetcher.subdirsOffset + candidates.front() << ":\n"
                                << failures;

    // A catalogue that fails half-way is not kept: the releases and builds
    // read so far hold each other, and no destructor will part them.
    try {
        load(fetcher, path);
    } catch (const tinybind::err& e) {
        // Clearing the builds leaves current_file as it was, so the message below can still name
        // the file being read.
        releaseBuilds();
        // The file the fault lies in: the product file being read, else the catalogue file.
        const std::string& where = current_file.empty() ? path : current_file;
        throw error(1, 1, 1, 2) << "Can't parse " << where << ": " << tinybind::describe(e);
    } catch (...) {
        releaseBuilds();
        // The bare throw passes on the same exception, so an `error` raised by the parsers keeps
        // its own message.
        throw;
    }
}

// Turns each kind of catalogue file into the same two entry lists, then reads the files they name.
// A build file is the exception, as it names no further files.
void BuildManager::load(FileFetcher& fetcher, const std::string& path) {
    tinybind::Document document(path);
    const Element root(document.rootElement(""));
    const std::string& kind = root->ValueStr();

    std::vector<ProductEntry> products;
    std::vector<ProductEntry> addonEntries;
    if (kind == "vendors") {
        // The version check comes before any entry is read, so a catalogue this program may not
        // use is turned down before its content is interpreted.
        SelfUpgrade::check_required_WX_version(*root.element);
        products = parseVendors(root, addonEntries);
    } else if (kind == "product") {
        SelfUpgrade::check_required_WX_version(*root.element);
        // A lone product file is treated as a product list of one line, so the loop below fetches
        // and parses it as it would a listed file.
        ProductEntry entry;
        entry.id = tinybind::attributeOrEmpty(root, "id");
        entry.name = tinybind::attributeOrEmpty(root, "name");
        entry.hidden_to_install = toBool(tinybind::attributeOrEmpty(root, "hidden_to_install"));
        // The bare name, not the local path: it is handed to getCatalogueFile again, and its
        // directory becomes the base for the paths of the builds.
        entry.reference = fileops::filename(path);
        products.push_back(entry);
    } else if (kind == "build" || kind == "build_1") {
        parseSingleBuild(path);
        return;
    } else {
        throw error(1, 1, 1, 3) << "Unsupported config file";
    }

    // The order of entries fixes the order of `releases`, on which the queries depend, since they
    // answer with the first match. Each file is fetched just before it is parsed, so an error in
    // one product stops the loop before later ones are fetched.
    for (const ProductEntry& entry : products) parseProductFile(entry, fetcher.getCatalogueFile(entry.reference));
    // The fetch happens outside parseAddon's own try block. An exception from fetching therefore
    // ends the whole load, while a parse error inside the file only costs the rest of that add-on
    // file.
    for (const ProductEntry& entry : addonEntries) parseAddon(entry, fetcher.getCatalogueFile(entry.reference));
}

// Walks the live lists, so a visitor must not add or remove releases or builds during the walk.
// One that wants releases gone notes them and lets the caller remove them afterwards.
void BuildManager::visit(Visitor& visitor) {
    for (const auto& release : releases) {
        visitor.visitRelease(release);
        for (const auto& build : release->builds) visitor.visitBuild(*build);
        visitor.leaveRelease(release);
    }
    for (const auto& addon : addons) visitor.visitAddon(*addon);
}

void BuildManager::unselectAllReleases() {
    for (const auto& release : releases) release->selected = false;
}

// Collects the lines of all vendors in file order: products are returned and add-ons go to
// `addonEntries`. They are kept apart because load reads all product files before the first add-on
// file.
std::vector<BuildManager::ProductEntry> BuildManager::parseVendors(const Element& root,
                                                                   std::vector<ProductEntry>& addonEntries) {
    std::vector<ProductEntry> products;
    for (ChildIterator vendor(root, "vendor"); vendor; ++vendor) {
        const Element list = tinybind::getChild(*vendor, "products");
        for (ChildIterator line(list, ""); line; ++line) {
            const std::string& tag = line->ValueStr();
            // Elements with other names are passed over without a message.
            if (tag != "product" && tag != "addon" && tag != "lazy_addon") continue;
            ProductEntry entry;
            entry.id = tinybind::attributeOrEmpty(*line, "id");
            entry.name = tinybind::attributeOrEmpty(*line, "name");
            entry.reference = tinybind::attributeOrEmpty(*line, "reference");
            const std::string hidden = tinybind::attributeOrEmpty(*line, "hidden_to_install");
            if (tag == "product") {
                entry.hidden_to_install = toBool(hidden);
                parseIncompatibleWith(entry, *line);
                products.push_back(entry);
            } else {
                // Both add-on tags share one list, and this flag is what still tells them apart;
                // parseAddon hands it to each Addon it makes.
                entry.lazy = tag == "lazy_addon";
                addonEntries.push_back(entry);
            }
        }
    }
    return products;
}

// The ids are kept on the entry until parseProductFile copies them to the product. Listing a
// conflict on one of the two products is enough, as the later conflict search asks both sides.
void BuildManager::parseIncompatibleWith(ProductEntry& entry, const Element& element) {
    for (ChildIterator child(element, "incompatible_with"); child; ++child)
        entry.incompatible_products.push_back(tinybind::getRequiredAttribute(*child, "prod_id"));
}

// Checks the file's outline first, then the key packages, then makes the product and reads its
// releases. Each failed check throws, which ends the load of the whole catalogue.
void BuildManager::parseProductFile(const ProductEntry& entry, const std::string& path) {
    LogRecord(3, LOG_LINE) << "Try to read and parse " << path;
    // Set before the file is opened, so that messages from the release and build parsers, which
    // get no path of their own, can name it.
    current_file = path;

    // The binding's loader: it refuses nesting too deep for TinyXML's recursion.
    std::unique_ptr<tinybind::Document> document;
    try {
        document = std::make_unique<tinybind::Document>(path);
    } catch (const tinybind::err& e) {
        throw fileError("err_inf3_parse", path, tinybind::describe(e));
    }
    const Element root(document->RootElement());
    if (!root) throw fileError("err_inf3_root", path);
    if (root->ValueStr() != "product") throw fileError("err_inf3_nonprod", path);
    // The file must carry an id, but its value is not compared or used: the product takes its id
    // and name from the entry.
    if (tinybind::attributeOrEmpty(root, "id").empty()) throw fileError("err_inf3_noid", path);
    SelfUpgrade::check_required_WX_version(*root.element);

    // Package names stay grouped by section, while both kinds of code are gathered in flat lists
    // over all sections. Sections with packages a, b and then c give {{a, b}, {c}}.
    std::vector<std::vector<std::string>> keypackages;
    std::vector<std::string> upgradeCodes;
    std::vector<std::string> productCodes;
    for (ChildIterator section(root, "keypackages"); section; ++section) {
        std::vector<std::string> names;
        for (ChildIterator child(*section, ""); child; ++child) {
            const std::string& tag = child->ValueStr();
            if (tag == "keypackage")
                names.push_back(tinybind::getText(*child, false));
            else if (tag == "upgrade_code")
                upgradeCodes.push_back(tinybind::getText(*child, false));
            else if (tag == "product_code")
                productCodes.push_back(tinybind::getText(*child, false));
        }
        keypackages.push_back(names);
    }
    // Only the first group has to contain a name; a later section may be empty and still adds an
    // empty group.
    if (keypackages.empty() || keypackages.front().empty()) throw fileError("err_prod_keypkg", path);

    auto product = std::make_shared<Product>(entry.id, entry.name, entry.hidden_to_install);
    product->_keypackages = keypackages;
    product->upgrade_codes = upgradeCodes;
    product->product_codes = productCodes;
    product->incompatible_products = entry.incompatible_products;
    // Ties each element name to the product field that takes its `src`. Without the element the
    // field keeps the value it was made with; an element without `src` makes it empty.
    const std::pair<const char*, std::string*> links[] = {
        {"active_icon", &product->active_icon},
        {"disabled_icon", &product->disabled_icon},
        {"product_site", &product->product_site},
        {"kb_article_upgrade_from_not_supported_versions", &product->kb_article_upgrade_from_not_supported_versions},
    };
    for (const auto& link : links) {
        const Element child = firstChild(root, link.first);
        if (child) *link.second = tinybind::attributeOrEmpty(child, "src");
    }

    // Build paths are relative to the directory of the reference as the source lists it, not to
    // that of the local copy in `path`.
    if (parseReleases(root, product, fileops::dirname(entry.reference)) == 0) throw fileError("err_inf3_norel", path);
}

int BuildManager::parseReleases(const Element& root, const std::shared_ptr<Product>& product,
                                const std::string& baseDir) {
    int count = 0;
    for (ChildIterator child(root, ""); child; ++child) {
        if (child->ValueStr() != "release" && child->ValueStr() != "release_1") continue;
        parseRelease(*child, product, baseDir);
        // Counts release elements, not releases kept: one without builds is left out by
        // parseRelease but still counts, so a product with just that one does not raise
        // err_inf3_norel.
        ++count;
    }
    return count;
}

// Checks the required attributes, fills the optional ones, then reads the builds. The attributes
// come first, so a release without builds still raises an error when one of them is missing.
void BuildManager::parseRelease(const Element& element, const std::shared_ptr<Product>& product,
                                const std::string& baseDir) {
    const std::string position =
        " (row " + std::to_string(element->Row()) + ", col " + std::to_string(element->Column()) + ")";
    // Raises only for an absent attribute; one that is present but empty passes the check.
    auto required = [&](const char* name, const char* key) {
        if (!tinybind::hasAttribute(element, name)) throw fileError(key, current_file, position);
        return tinybind::attributeOrEmpty(element, name);
    };
    const std::string id = required("id", "err_inf3_relid");
    const std::string name = required("name", "err_inf3_relname");
    const std::string codename = tinybind::attributeOrEmpty(element, "codename");
    const std::string version = required("version", "err_inf3_relver");
    const std::string upgradeFrom = required("upgrade_allowed_from", "err_inf3_upgalw");

    auto release = std::make_shared<Release>(product, id, name, codename, version, upgradeFrom);
    // The tests for presence let the field keep its default when the attribute is absent. The two
    // API versions below are assigned in either case and become empty.
    if (tinybind::hasAttribute(element, "details_url"))
        release->details_url = tinybind::attributeOrEmpty(element, "details_url");
    if (tinybind::hasAttribute(element, "tags")) release->tags.add(tinybind::attributeOrEmpty(element, "tags"));
    if (tinybind::hasAttribute(element, "hide_tags"))
        release->hide_tags_mask = parseHideTags(tinybind::attributeOrEmpty(element, "hide_tags"));
    release->zrv_api_version = tinybind::attributeOrEmpty(element, "zrv_api_version");
    release->dispatcher_api_version = tinybind::attributeOrEmpty(element, "dispatcher_api_version");
    const Element caution = firstChild(element, "caution");
    if (caution) tinybind::firstText(caution, release->caution);

    // Left out before it is noted anywhere, so such a release is freed when this method returns.
    if (!firstChild(element, "build")) {
        LogRecord(1, LOG_LINE) << "In release " << id << " no builds";
        return;
    }
    // Known as read before its builds refer to it: a failure further on
    // must still part the two.
    readReleases.push_back(release);
    for (ChildIterator build(element, "build"); build; ++build) release->addBuild(parseBuild(*build, release, baseDir));
    parseBestWith(element, *release);
    // Added last, after builds and best_with have been read, so `releases` never receives a
    // half-read release from here. If a build throws, the release is in readReleases alone, which
    // is enough for releaseBuilds.
    releases.push_back(release);
}

// Makes a build from its element, for a release or, with an empty `parent`, for an add-on. Putting
// it in a list is left to the caller.
std::shared_ptr<Build> BuildManager::parseBuild(const Element& element, const std::shared_ptr<Release>& parent,
                                                const std::string& baseDir) {
    const std::string position = " (" + current_file + ": row " + std::to_string(element->Row()) + ", col " +
                                 std::to_string(element->Column()) + ")";
    auto required = [&](const char* name, const char* key) {
        if (!tinybind::hasAttribute(element, name)) throw fileError(key, current_file, position);
        return tinybind::attributeOrEmpty(element, name);
    };
    const std::string osName = required("os_name", "err_inf3_osname");
    const std::string osVendor = required("os_vendor", "err_inf3_vndr");
    const std::string osVersion = required("os_version", "err_inf3_osver");
    const std::string osArch = required("os_arch", "err_inf3_osarch");
    const std::string environment = tinybind::attributeOrEmpty(element, "environment");
    const std::string config = prefixed(baseDir, required("config", "err_inf3_bcfg"));
    const std::string deprecated = tinybind::attributeOrEmpty(element, "deprecated");

    // The empty text is the place of the OS release name, which parseSingleBuild fills from the
    // build description; it is not read from the element here.
    auto build = std::make_shared<Build>(parent, osName, osVendor, osVersion, osArch, "", environment, config,
                                         deprecated);
    build->base_dir = baseDir;
    // Without the attribute no list is added, where an empty one would leave an entry made of the
    // directory alone.
    if (tinybind::hasAttribute(element, "patches"))
        build->patch_lists.push_back(prefixed(baseDir, tinybind::attributeOrEmpty(element, "patches")));
    return build;
}

// Adds one pair for each version: product p with versions 1 and 2 gives (p, 1) and (p, 2). A
// best_with without versions adds nothing, but an empty product id or version text throws and so
// ends the load.
void BuildManager::parseBestWith(const Element& element, Release& release) {
    const Element info = firstChild(element, "compatibility_info");
    if (!info) {
        LogRecord(3, LOG_LINE) << "parseBestWith: no compatibility info in " << release.name;
        return;
    }
    for (ChildIterator best(info, "best_with"); best; ++best) {
        const std::string productId = tinybind::attributeOrEmpty(*best, "product_id");
        if (productId.empty()) throw error() << "Empty prod_id in best_with";
        for (ChildIterator version(*best, "version"); version; ++version) {
            std::string text;
            tinybind::firstText(*version, text);
            if (text.empty()) throw error() << "Empty version in prod_id=" << productId << " in best_with";
            LogRecord(3, LOG_LINE) << "parseBestWith: product " << release.name << " best with " << productId << " "
                                   << text;
            release.best_with.emplace(productId, text);
        }
    }
}

// Reads each release element of the file as one add-on. A parse error is caught here, since the
// products can be used without it; the elements after the failing one are then not read.
void BuildManager::parseAddon(const ProductEntry& entry, const std::string& path) {
    LogRecord(3, LOG_LINE) << "DEBUG: BuildManager::parseAddon: " << path;
    current_file = path;
    try {
        tinybind::Document document(path);
        const Element root(document.rootElement("addon"));
        const std::string baseDir = fileops::dirname(entry.reference);
        for (ChildIterator element(root, "release"); element; ++element) {
            auto addon = std::make_shared<Addon>(tinybind::attributeOrEmpty(*element, "id"),
                                                 tinybind::attributeOrEmpty(*element, "name"),
                                                 tinybind::attributeOrEmpty(*element, "version"), entry.lazy);
            const Element info = firstChild(*element, "compatibility_info");
            if (!info) throw error(1, 1, 1, 3) << "Absent compatibility_info in addon";
            for (ChildIterator range(info, "compatible"); range; ++range)
                addon->addCompatible(tinybind::attributeOrEmpty(*range, "product_id"),
                                     tinybind::attributeOrEmpty(*range, "from_version"),
                                     tinybind::attributeOrEmpty(*range, "to_version"));
            // An add-on has to name at least one product range, so an empty compatibility_info is
            // refused like a missing one.
            if (!addon->hasCompatibility())
                throw error(1, 1, 1, 3) << "Absent compatibility info in addon "
                                        << tinybind::attributeOrEmpty(*element, "id");
            // Stored before its builds are read: if a build throws, the add-on stays in the list
            // with the builds read up to then.
            addons.push_back(addon);
            bool any = false;
            for (ChildIterator build(*element, "build"); build; ++build) {
                // No release is passed as parent; the add-on alone owns the build through its
                // list.
                auto made = parseBuild(*build, nullptr, baseDir);
                addon->builds.add(made);
                LogRecord(3, LOG_LINE) << "Addon add " << *made;
                any = true;
            }
            if (!any) LogRecord(1, LOG_LINE) << "In Addon " << addon->id << " no builds";
        }
    } catch (const error& e) {
        LogRecord(2, LOG_LINE) << "Error in parse " << path << ": " << errorMessages(e);
    } catch (const tinybind::err& e) {
        LogRecord(2, LOG_LINE) << "Error in parse " << path << ": " << e.text;
    }
}

// Makes the product, release and build that a product file would have given from one build
// description. current_file stays empty on this path, so a parse error is reported against the
// catalogue file, which is the same file.
void BuildManager::parseSingleBuild(const std::string& path) {
    BuildFileObjects objects;
    const BuildInfFile description = BuildInfFile::load(path, fileops::filename(path), objects);
    static const std::pair<const char*, const char*> kDisplayNames[] = {
        {"talvo", "Talvo"}, {"penvoria", "Penvoria"}, {"ovq", "OVQ"}};
    // The id serves as the name unless the table below has a better spelling for it.
    std::string displayName = description.product_id;
    for (const auto& known : kDisplayNames)
        if (description.product_id == known.first) displayName = known.second;

    auto product = std::make_shared<Product>(description.product_id, displayName, false);
    product->_keypackages = description.product_keypackages;
    product->upgrade_codes = description.upgrade_codes;
    product->product_codes = description.product_codes;
    auto release = std::make_shared<Release>(product, description.release_id, description.release_name,
                                             description.release_codename, description.release_version,
                                             description.upgrade_allowed_from);
    const BuildInfFile::build_t& os = description.build;
    release->addBuild(std::make_shared<Build>(release, os.os_name, os.os_vendor, os.os_version, os.os_arch,
                                              os.os_release_name, os.environment, fileops::filename(path), os.deprecated));
    releases.push_back(release);
    // Noted here as well, because this release and its build hold each other just like those from
    // a product file.
    readReleases.push_back(release);
}

// Splits the text at commas and spaces and joins the bits of the known words: "cli,web" gives 1 |
// 2 = 3, and "cli,web,inanycase" gives 0x703. Repeating a word changes nothing, and an unknown one
// is logged and adds no bits.
int32_t BuildManager::parseHideTags(const std::string& text) {
    int32_t mask = 0;
    size_t start = 0;
    for (;;) {
        // Each separator ends a piece, so "cli, web" yields "cli", an empty piece and "web". The
        // empty piece matches no word and is logged, but the mask is still 3. An empty text is one
        // empty piece and gives 0.
        const size_t end = text.find_first_of(", ", start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool known = false;
        for (const HideWord& word : kHideWords) {
            if (piece != word.word) continue;
            mask |= word.value;
            LogRecord(3, LOG_LINE) << "Added control word '" + piece + "' to display tag hide policy";
            known = true;
            break;
        }
        // One text: a record writes an empty piece as a placeholder.
        if (!known)
            LogRecord(2, LOG_LINE) << "Unrecognized control word '" + piece +
                                          "' in display tag hide policy (hide_tags attribute)";
        if (end == std::string::npos) break;
        // After a trailing separator `start` equals the length of the text, which substr accepts,
        // giving one last empty piece before the loop ends.
        start = end + 1;
    }
    return mask;
}
