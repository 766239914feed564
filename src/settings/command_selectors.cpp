// The second stage of the command interface, once the catalogue is loaded:
// the selector words are classified against it, and each command's
// validator turns selectors and options into the action, the release
// selectors and the product requests.

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/build_manager.h"
#include "config/command_values.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"

namespace {

error userError() { return error(2, 1, 1, 2); }

// The message of `key` followed directly by the text of `tail`, filled with the values.
template <typename... Values>
error joinedError(const char* key, const char* tail, const Values&... values) {
    // The two texts are joined before they are parsed, so the values fill the placeholders of both
    // as one format. The braced list below feeds them in from left to right, an order that braces
    // guarantee.
    boost::format text = textFormat(Messages::get(key) + Messages::get(tail));
    (void)std::initializer_list<int>{((void)(text % values), 0)...};
    return userError() << text.str();
}

// The message of one key, with the values fed in argument order as in joinedError.
template <typename... Values>
error keyError(const char* key, const Values&... values) {
    boost::format text = messageFormat(key);
    (void)std::initializer_list<int>{((void)(text % values), 0)...};
    return userError() << text.str();
}

// The separator goes in only once there is text before it: "a" and "b" with ", " give "a, b", a
// single item stands alone, and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& list, const std::string& separator) {
    std::string text;
    for (const std::string& item : list) text += (text.empty() ? "" : separator) + item;
    return text;
}

// " 'a' 'b'"
template <typename List>
std::string quotedMembers(const List& list) {
    std::string text;
    for (const std::string& item : list) text += " '" + item + "'";
    return text;
}

// A release id named without its product stands for that release's product:
// the default product would not have the release.
void takeProductOfRelease(const BuildManager& catalogue, const std::string& releaseId, std::string& productId) {
    // A product the user named is kept. An unknown release id leaves the product empty, so
    // validateInstall can still fall back to the default product.
    if (!productId.empty() || releaseId.empty()) return;
    const std::shared_ptr<Release> release = catalogue.findRelease(releaseId);
    if (release) productId = release->product->id;
}

} // namespace

// Sorts the words into kinds, refuses combinations that do not name one target, fills the selected
// fields and the tiers, and then runs the command's validator. The validators read the selected
// fields and tiersAreDefault, so the words must be dealt with before they run.
void Options::interpretSelectors(BuildManager& catalogue) {
    // Sets, because many releases can share a product, tag or version, and the test below only
    // asks whether a word occurs.
    std::set<std::string> productIds, tags, releaseIdSet, versions;
    for (const auto& release : catalogue.releases) {
        productIds.insert(release->product->id);
        for (const std::string& tag : release->tags.members()) tags.insert(tag);
        releaseIdSet.insert(release->id);
        versions.insert(release->version.getVersion());
    }
    const std::string prefix = "Options::interpretSelectors(): ";
    LogRecord(3, LOG_LINE) << prefix << "valid product ids:" << quotedMembers(productIds);
    LogRecord(3, LOG_LINE) << prefix << "valid tags (tiers):" << quotedMembers(tags);
    LogRecord(3, LOG_LINE) << prefix << "valid release ids:" << quotedMembers(releaseIdSet);
    LogRecord(3, LOG_LINE) << prefix << "valid versions:" << quotedMembers(versions);

    std::vector<std::string> prodIdWords, tagWords, relIdWords, versionWords;
    for (const std::string& word : selectors) {
        const bool isProduct = productIds.count(word) != 0;
        // "all" is a tag even when no release carries it. A release id or version spelled "all"
        // would therefore make the word ambiguous.
        const bool isTag = tags.count(word) != 0 || word == "all";
        const bool isRelease = releaseIdSet.count(word) != 0;
        const bool isVersion = versions.count(word) != 0;
        // A word must be of exactly one kind. One that is both a release id and a version counts 2
        // and is refused, and one found nowhere counts 0.
        const int kinds = int(isProduct) + int(isTag) + int(isRelease) + int(isVersion);
        if (kinds == 0) throw joinedError("err_opt_selector_no_match", "err_opt_selector_use_list", word);
        if (kinds > 1) throw joinedError("err_opt_selector_ambigous", "err_opt_selector_use_list", word);
        if (isProduct) prodIdWords.push_back(word);
        if (isTag) tagWords.push_back(word);
        if (isRelease) relIdWords.push_back(word);
        if (isVersion) versionWords.push_back(word);
    }
    LogRecord(3, LOG_LINE) << prefix << "classified selectors: " << "prod_ids = (" << quotedMembers(prodIdWords)
                           << "), tags = (" << quotedMembers(tagWords) << "), " << "rel_ids = ("
                           << quotedMembers(relIdWords) << "), versions = (" << quotedMembers(versionWords) << ")";

    // The lists keep duplicates, so the same product id typed twice is refused as well. Tags have
    // no such limit, since several tiers may be chosen together.
    if (prodIdWords.size() > 1)
        throw joinedError("err_opt_selector_multiple_prod_ids", "err_opt_selector_only_one", joined(prodIdWords, ", "));
    if (relIdWords.size() > 1)
        throw joinedError("err_opt_selector_multiple_rel_ids", "err_opt_selector_only_one", joined(relIdWords, ", "));
    if (versionWords.size() > 1)
        throw joinedError("err_opt_selector_multiple_versions", "err_opt_selector_only_one",
                          joined(versionWords, ", "));
    // A release id already settles the version, so the two are refused together even when they
    // agree.
    if (!relIdWords.empty() && !versionWords.empty())
        throw joinedError("err_opt_selector_rel_id_and_version", "err_opt_selector_only_one", relIdWords.front(),
                          versionWords.front());

    // A field is written only when a word of its kind was given; otherwise it keeps what it held
    // before.
    if (!prodIdWords.empty()) selectedProductId = prodIdWords.front();
    if (!relIdWords.empty()) selectedReleaseId = relIdWords.front();
    if (!versionWords.empty()) selectedVersion = versionWords.front();
    LogRecord(3, LOG_LINE) << prefix << "prod_id_selector=" << selectedProductId << ", "
                           << "rel_id_selector=" << selectedReleaseId << ", "
                           << "version_selector=" << selectedVersion;

    // "all" anywhere among the tags overrides the others, so "all" with a second tag acts like
    // "all" alone. Without tag words neither setter is called.
    if (std::find(tagWords.begin(), tagWords.end(), "all") != tagWords.end())
        setTiers("");
    else if (!tagWords.empty())
        setTierList(tagWords);

    typedef void (Options::*Validator)(BuildManager&);
    // Built once, on the first call. Two commands share validateAddRemove, which looks at the
    // command's name to tell them apart.
    static const std::map<std::string, Validator> validators = {
        {"list", &Options::validateList},       {"install", &Options::validateInstall},
        {"upgrade", &Options::validateUpgrade}, {"update", &Options::validateUpdate},
        {"add", &Options::validateAddRemove},   {"remove", &Options::validateAddRemove},
    };
    auto found = validators.find(command);
    // A command without an entry has no validator, yet its selectors have still been classified
    // and checked above.
    if (found != validators.end()) (this->*found->second)(catalogue);

    // These steps come after the validator and also run for commands that have none.
    if (!command.empty()) {
        applyWebSecretTiers();
        checkConflicts();
    }
}

// Turns a product and a version into a release id. The product must be known by now:
// validateInstall calls this before it fills in the default product, so an install with only a
// version raises an error instead of assuming one.
void Options::resolveVersionSelector(BuildManager& catalogue) {
    if (selectedVersion.empty()) return;
    if (selectedProductId.empty()) throw keyError("err_opt_version_requires_prod_id", selectedVersion);
    const std::shared_ptr<Release> release = catalogue.findReleaseByVersion(selectedProductId, selectedVersion);
    if (!release) throw keyError("err_opt_no_rel_for_version_in_prod_id", selectedVersion, selectedProductId);
    selectedReleaseId = release->id;
}

void Options::validateList(BuildManager& catalogue) {
    // A release id or a version names one exact release, whose contents are listed. A version is
    // turned into an id first, so the steps below need only look at selectedReleaseId.
    if (!selectedReleaseId.empty() || !selectedVersion.empty()) {
        resolveVersionSelector(catalogue);
        takeProductOfRelease(catalogue, selectedReleaseId, selectedProductId);
        if (!selectedReleaseId.empty()) {
            addSelector(selectedProductId, ReleaseSelector::BY_ID, selectedReleaseId);
            releaseIds.push_back(selectedReleaseId);
        }
        setAction("list", commandValues->isSet("presets") ? ACTION_LIST_INSTALLATION_TYPES : ACTION_LIST_COMPONENTS);
        return;
    }
    // These options ask about the inside of one release, and at this point none was named.
    if (commandValues->isSet("presets") || commandValues->isSet("components") || commandValues->isSet("options"))
        throw keyError("err_opt_list_requires_exact_release");
    // Tiers chosen without a product are taken to mean the default product, so its releases are
    // listed. With neither a tier nor a product, the products themselves are listed.
    if (!tiersAreDefault && selectedProductId.empty()) selectedProductId = kDefaultProductId;
    if (selectedProductId.empty()) {
        setAction("list", ACTION_LIST_PRODUCTS);
    } else {
        setAction("list", ACTION_LIST_RELEASES);
        addSelector(selectedProductId, ReleaseSelector::CURRENT);
    }
}

// The product is settled in order of precedence: the one named, then the one of the named release,
// then the default. With no selector words at all, the request is for the latest release of the
// default product.
void Options::validateInstall(BuildManager& catalogue) {
    resolveVersionSelector(catalogue);
    takeProductOfRelease(catalogue, selectedReleaseId, selectedProductId);
    if (selectedProductId.empty()) selectedProductId = kDefaultProductId;
    if (!selectedReleaseId.empty()) {
        addSelector(selectedProductId, ReleaseSelector::BY_ID, selectedReleaseId);
        releaseIds.push_back(selectedReleaseId);
    } else {
        addSelector(selectedProductId, ReleaseSelector::LATEST);
    }
    // When both a preset and components are given, this branch is taken. The "with" and "without"
    // lists adjust a preset and are read only here.
    if (commandValues->given("preset")) {
        setProductOperation(selectedProductId, "install", ProductRequest::INSTALL_TYPE);
        ProductRequest& request = productRequests[selectedProductId];
        request.installationType = commandValues->text("preset");
        request.install = getListOption(*commandValues, "with");
        request.remove = getListOption(*commandValues, "without");
    } else if (commandValues->given("components")) {
        setProductOperation(selectedProductId, "install", ProductRequest::CHANGE_COMPONENTS);
        productRequests[selectedProductId].install = getListOption(*commandValues, "components");
    } else {
        // With neither a preset nor components, the request still needs an installation type, and
        // "Custom" is used.
        setProductOperation(selectedProductId, "install", ProductRequest::INSTALL_TYPE);
        productRequests[selectedProductId].installationType = "Custom";
    }
    // Settings are parsed last, when the product id is final and its operation has been set.
    for (const std::string& setting : commandValues->values("options")) parseSetOption(selectedProductId, setting);
}

void Options::validateUpgrade(BuildManager& catalogue) {
    const std::vector<std::string> installed = catalogue.getInstalledProductIds();
    std::string productId = selectedProductId;
    // A sole installed product stands in for a missing one; with two installed, the product stays
    // open. The local copy leaves selectedProductId as it was given.
    if (productId.empty() && installed.size() == 1) productId = installed.front();

    std::shared_ptr<Release> release;
    if (!selectedReleaseId.empty()) {
        release = catalogue.findRelease(selectedReleaseId);
        if (!release) throw keyError("err_opt_no_rel_id", selectedReleaseId);
    } else if (!selectedVersion.empty() && !productId.empty()) {
        // A version is looked up only when the product is known. Otherwise release stays null and
        // the products are listed below, without an error.
        release = catalogue.findReleaseByVersion(productId, selectedVersion);
        if (!release) throw keyError("err_opt_no_rel_for_version_in_prod_id", selectedVersion, productId);
    }
    if (release) {
        setAction("upgrade", ACTION_INSTALL);
        // The product is taken from the release found, so a release id is enough even when several
        // products are installed.
        setProductOperation(release->product->id, "upgrade", ProductRequest::UPGRADE);
        addSelector(release->product->id, ReleaseSelector::BY_ID, release->id);
        releaseIds.push_back(release->id);
    } else if (productId.empty()) {
        setAction("upgrade", ACTION_LIST_PRODUCTS);
    } else if (tiersAreDefault) {
        // A product without a release or tiers only lists its releases. Naming a tier is what
        // turns the same command into an upgrade to the latest release.
        setAction("upgrade", ACTION_LIST_RELEASES);
        addSelector(productId, ReleaseSelector::CURRENT);
    } else {
        setAction("upgrade", ACTION_INSTALL);
        setProductOperation(productId, "upgrade", ProductRequest::UPGRADE);
        addSelector(productId, ReleaseSelector::LATEST);
    }
    // Must follow the branches above, which set the action. Only an installation becomes a package
    // preview; the listing actions stay as they are.
    if (commandValues->isSet("dry-run") && action == ACTION_INSTALL) setAction("upgrade", ACTION_SHOW_PACKAGES);
}

void Options::validateUpdate(BuildManager& catalogue) {
    const bool panelOnly = commandValues->isSet("panel-only");
    if (panelOnly) {
        // With this option a missing product becomes the default one, and any other product is
        // refused. The loop below then handles exactly that product.
        if (selectedProductId.empty() || selectedProductId == kDefaultProductId)
            selectedProductId = kDefaultProductId;
        else
            throw keyError("err_opt_panel_only_requires_talvo", kDefaultProductId, selectedProductId);
    }
    // An update works on whole products, so a release, a version or a tier choice is refused.
    if (!selectedReleaseId.empty() || !selectedVersion.empty() || !tiersAreDefault)
        throw keyError("err_opt_only_prod_id_selector", command);
    std::vector<std::string> products;
    if (selectedProductId.empty()) {
        // Without a product every installed one is updated. A single one is also recorded in
        // selectedProductId; with several, that field stays empty and only the loop below carries
        // them.
        products = catalogue.getInstalledProductIds();
        if (products.empty()) throw keyError("err_opt_no_installed_prods");
        if (products.size() == 1) selectedProductId = products.front();
    } else {
        products = {selectedProductId};
    }
    for (const std::string& productId : products) {
        setProductOperation(productId, "update", ProductRequest::UPGRADE);
        addSelector(productId, ReleaseSelector::CURRENT);
        if (panelOnly) productRequests[productId].classes = {"aspect=panel"};
    }
}

// Changes the components of exactly one product. It may be left out when one is installed; with
// two installed, the error lists both ids for the user to choose from.
void Options::validateAddRemove(BuildManager& catalogue) {
    if (!selectedReleaseId.empty() || !selectedVersion.empty() || !tiersAreDefault)
        throw keyError("err_opt_only_prod_id_selector", command);
    if (selectedProductId.empty()) {
        const std::vector<std::string> installed = catalogue.getInstalledProductIds();
        if (installed.empty()) throw keyError("err_opt_no_installed_prods");
        if (installed.size() > 1) throw keyError("err_opt_need_prod_id", joined(installed, ", "));
        selectedProductId = installed.front();
    }
    setProductOperation(selectedProductId, command, ProductRequest::CHANGE_COMPONENTS);
    addSelector(selectedProductId, ReleaseSelector::CURRENT);
    // A reference into the map, so the assignment below changes the stored request. Both commands
    // read the same "components" option: "add" fills install, and any other command fills remove.
    ProductRequest& request = productRequests[selectedProductId];
    (command == "add" ? request.install : request.remove) = getListOption(*commandValues, "components");
}
