/*
 * Turns a build description in XML into a BuildInfFile record. BuildInfFile::load parses the
 * document, checks the root, reads its attributes and the optional product section, then lets
 * readBody pass the same root and record through the section readers. Small helpers shared by
 * those readers fetch attributes and children and create packages. Packages and element copies
 * collect in a local store that reaches the caller only at the end, so a failed read leaves the
 * caller's store as it was. The order counts: later sections use the release version and the
 * components read earlier.
 */
#include "catalogue/build_inf_file.h"

#include <tinyxml.h>

#include "catalogue/build_inf_reader.h"
#include "catalogue/required_installer.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "packages/package.h"

namespace buildinf {

using tinybind::ChildIterator;
using tinybind::Element;

std::string requiredAttribute(const Element& element, const std::string& name) {
    if (!tinybind::hasAttribute(element, name)) throw error(1, 1, 1, 3) << messageFormat("err_missing_attr") % name;
    return tinybind::attributeOrEmpty(element, name);
}

bool attributeIsOneOf(const Element& element, const std::string& name, const std::vector<std::string>& values) {
    // Absence is tested apart from the value, because attributeOrEmpty gives "" for a missing
    // attribute and a list containing "" would otherwise match it.
    if (!tinybind::hasAttribute(element, name)) return false;
    const std::string value = tinybind::attributeOrEmpty(element, name);
    for (const std::string& v : values)
        if (value == v) return true;
    return false;
}

std::string messageText(const error& e) {
    std::string text = e.getMessages();
    // Removes a single line end: "a\nb\n" becomes "a\nb", so breaks between messages stay.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

Element firstChild(const Element& parent, const std::string& name) {
    // A null parent yields an empty handle, so a child can be looked up without first testing
    // whether its parent was found.
    return Element(parent.element == nullptr ? nullptr : parent.element->FirstChildElement(name));
}

Package* makePackage(const Element& element, char type, BuildFileObjects& objects) {
    // Ownership is settled before anything else touches the package, so an exception in a later
    // step, here or in the caller, cannot leak it.
    Package* package = objects.adopt(Package::createFromXml(*element.element, 'n'));
    package->setType(type);
    return package;
}

void readBootstrapper(const Element& element, BuildInfFile::bootstrapper_t& into, BuildFileObjects& objects) {
    // The record outlives the parsed document, which is destroyed when load returns, so it needs a
    // copy rather than a pointer into the tree.
    into.element = objects.adopt(tinybind::deepCopy(element));
    for (ChildIterator it(element, "package"); it; ++it) {
        Package* package = makePackage(*it, 'b', objects);
        into.packages.push_back(package);
        LogRecord(3, LOG_LINE) << " add package " << package->getFileName();
    }
    LogRecord(3, LOG_LINE) << into.packages.size() << " build packages added from bootstrapper";
}

void readExamine(const Element& parent, std::vector<ExamineEntry>& into) {
    for (ChildIterator it(parent, "examine"); it; ++it) {
        ExamineEntry entry;
        // Scope, name and script must be present, though they may be empty; a missing one raises
        // and fails the load. Launcher and options fall back to "".
        entry.scope = requiredAttribute(*it, "scope");
        entry.name = requiredAttribute(*it, "name");
        entry.script = requiredAttribute(*it, "script");
        entry.launcher = tinybind::attributeOrEmpty(*it, "launcher");
        entry.options = tinybind::attributeOrEmpty(*it, "options");
        into.push_back(entry);
    }
}

namespace {

// The target system of the root; whether it has a `yum` child.
bool readBuildAttributes(const Element& root, BuildInfFile::build_t& build) {
    build.os_name = requiredAttribute(root, "os_name");
    build.os_vendor = requiredAttribute(root, "os_vendor");
    build.os_version = requiredAttribute(root, "os_version");
    build.os_arch = requiredAttribute(root, "os_arch");
    build.environment = requiredAttribute(root, "environment");
    build.os_release_name = tinybind::attributeOrEmpty(root, "os_release_name");
    build.lumo_template_prefix = tinybind::attributeOrEmpty(root, "lumo-template-prefix");
    build.lumo_template_suffix = tinybind::attributeOrEmpty(root, "lumo-template-suffix");
    build.deprecated = tinybind::attributeOrEmpty(root, "deprecated");
    // Only "yes" counts here, whereas readBuildFlags also accepts "true" for its flags.
    build.repodata = attributeIsOneOf(root, "repodata", {"yes"});

    const Element yum = firstChild(root, "yum");
    // Having no `yum` child is fine, but once it is there both of its attributes are required.
    if (!yum) return false;
    build.yum_source = requiredAttribute(yum, "source");
    build.yum_minimal_version = requiredAttribute(yum, "minimal_version");
    return true;
}

// Reads as far as it gets: a missing `product` or `release` element stops it
// with the binding's "no element pointer".
void readProductFields(const Element& root, BuildInfFile& record) {
    const Element product = firstChild(root, "product");
    record.product_id = tinybind::attributeOrEmpty(product, "id");
    for (ChildIterator keys(product, "keypackages"); keys; ++keys) {
        std::vector<std::string> list;
        for (ChildIterator it(*keys, "keypackage"); it; ++it) list.push_back(tinybind::getText(*it, false));
        // Key packages stay grouped by section, while the codes below go into flat lists. Two
        // `keypackages` sections with one upgrade code each give two inner lists but one list of
        // two codes.
        record.product_keypackages.push_back(list);
        for (ChildIterator it(*keys, "upgrade_code"); it; ++it) record.upgrade_codes.push_back(tinybind::getText(*it, false));
        for (ChildIterator it(*keys, "product_code"); it; ++it) record.product_codes.push_back(tinybind::getText(*it, false));
    }
    const Element release = firstChild(product, "release");
    record.release_id = tinybind::attributeOrEmpty(release, "id");
    record.release_name = tinybind::attributeOrEmpty(release, "name");
    record.release_codename = tinybind::attributeOrEmpty(release, "codename");
    record.release_version = tinybind::attributeOrEmpty(release, "version");
    record.upgrade_allowed_from = tinybind::attributeOrEmpty(release, "upgrade_allowed_from");
    record.parameters_file = tinybind::attributeOrEmpty(release, "parameters_file");
}

// The product section is optional as a whole: its failures become a warning.
void readProduct(const Element& root, BuildInfFile& record) {
    std::string reason;
    // Fields stored before a failure are kept. Without a `release` element, for example, the
    // product id and key packages are filled and the release fields stay empty, and load goes on.
    try {
        readProductFields(root, record);
        return;
    } catch (const error& e) {
        reason = messageText(e);
    } catch (const tinybind::err& e) {
        reason = e.text;
    }
    LogRecord(1, LOG_LINE) << "Warning: There is some error during read optional config section 'product': " << reason;
}

// The sections whose errors name the file.
void readBody(const Element& root, BuildInfFile& record, BuildFileObjects& objects) {
    // Components come first because readExtCatalog, further down, looks through them and may
    // rewrite their descriptions.
    readComponents(root, record, objects);
    readInstallationTypes(root, record);
    readComponentGroups(root, record);
    readDiskspace(root, record);
    readUpdates(root, record, objects);
    readThirdparty(root, record, objects);
    readExtCatalog(root, record, objects);
    readPackageLists(root, record);
    readBuildFlags(root, record);
    const Element bootstrapper = firstChild(root, "bootstrapper");
    if (bootstrapper) {
        LogRecord(3, LOG_LINE) << "parse bootstrapper for build";
        readBootstrapper(bootstrapper, record.build.bootstrapper, objects);
    }
    readExamine(root, record.build.examine);
}

} // namespace

} // namespace buildinf

BuildInfFile BuildInfFile::load(const std::string& path, const std::string& config_name, BuildFileObjects& objects) {
    using namespace buildinf;
    BuildInfFile record;
    // Set before any reading, since readComponents puts it into its error message.
    record.config_name = config_name;
    if (path.empty()) throw error(1, 1, 1, 3) << Messages::get("err_inf_fname");
    LogRecord(3, LOG_LINE) << "Load and parse component list from " << path;

    // Declared outside the try block because the root handle and every element reached from it
    // point into this document, which must live until reading ends.
    std::unique_ptr<tinybind::Document> document;
    try {
        // An armoured key keeps its line breaks.
        document.reset(new tinybind::Document(path, {"gpg_public_key"}));
    } catch (const tinybind::err& e) {
        // Turns the binding's exception into an `error` that names the path, so callers meet the
        // same type as for the other failures raised here.
        throw error(1, 1, 1, 3) << messageFormat("err_config_parse") % path % tinybind::describe(e);
    }
    const tinybind::Element root(document->RootElement());
    if (!root) throw error(1, 1, 1, 3) << messageFormat("err_inf3_root") % path;

    SelfUpgrade::check_required_WX_version(*root.element);

    if (root->ValueStr() != "build" && root->ValueStr() != "build_1")
        throw error(1, 1, 1, 3) << messageFormat("err_binf3_build") % path;

    // Everything made here is freed if the read fails, and handed over once it succeeds.
    BuildFileObjects made;
    const bool hasYum = readBuildAttributes(root, record.build);
    readProduct(root, record);
    // Logged after the product section, which gives the release id.
    if (hasYum)
        LogRecord(3, LOG_LINE) << "DEBUG: release " << record.release_id
                               << " have facilities for install/update and use yum.";
    record.build_dir = requiredAttribute(root, "build_dir");
    record.headers_file = tinybind::attributeOrEmpty(root, "headers_file");
    try {
        readBody(root, record, made);
    } catch (error& e) {
        // Appends the path to the caught error and rethrows that same object, keeping the section
        // reader's own message in front.
        e << ". Error while parse " << path;
        throw;
    }
    record.build.apt_repository = tinybind::attributeOrEmpty(root, "apt_repository");
    record.build.apt_source = tinybind::attributeOrEmpty(root, "apt_source");
    // Moving the unique_ptrs leaves the objects at their addresses, so the raw pointers in the
    // record stay valid. This comes after the last required read: an exception before it destroys
    // `made` and everything in it.
    objects.absorb(std::move(made));
    return record;
}
