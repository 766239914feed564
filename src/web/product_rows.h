#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packages/version.h"
#include "web/page_template.h"

class TiXmlElement;

// The product rows of the release selection pages: one table row per
// product of the releases list that has a release to offer, and the script
// data the page's script runs on.
//
// Fields, each product adding its pieces after those of the products before:
//   products_list        the table rows
//   recheck_submit_code  the body of the page script's recheckSubmit
//   recheck_calls        the body of recheckProducts (the page's load handler)
//   product_config       a JSON object: product id -> release id -> its
//                        installation types [{"name", "description"}], for
//                        the products that offer installation types
// Every text of the answer reaches the HTML escaped (escapeForPage) and the
// script as a JSON string (scriptString); none is pasted into either.

// One offered release of a product.
struct ReleaseEntry {
    std::string id;
    std::string version;
    std::string name;          // empty when the release has none
    std::string displayTag;    // empty when the release has none
    bool selected = false;     // the answer marks it selected
    std::vector<std::string> typeNames;
    std::vector<std::string> typeDescriptions;   // parallel to typeNames

    std::size_t typeCount() const { return typeNames.size(); }
};

// The get_releases_list request of the pages, with the id of the current
// session (currentSession) for the installer to keep.
std::string releasesListRequest();

// The first element named `name` among `first` and its following siblings
// (the top-level elements of an answer); null when there is none.
const TiXmlElement* findAnswerElement(const TiXmlElement* first, const char* name);

// The version of the text; none for a null text or one that is no version
// (an empty text).
std::optional<Version> parseReleaseVersion(const char* text);

// Sets the fields to their values for a page without products.
void beginProductRows(PageFields& fields);

// Appends one product's row and script data; a product without id or name,
// or without a release to offer, adds nothing.
void renderProductRow(const TiXmlElement* product, PageFields& fields);

// Appends the offered releases of one "releases" element: those newer than
// `installedVersion` when the product is installed (`installed`), and only
// for a product that is not installed their installation types. A release
// without id, version or codename, or whose version is no version, is left
// out. The codename of the release equal to the installed version goes to
// `installedCodename`.
void collectReleases(const TiXmlElement* releases, bool installed, const std::string& installedVersion,
                     std::vector<ReleaseEntry>& entries, std::string& installedCodename);

// The preselected entry: the first one marked selected, else the one with the
// highest version (the earliest of equals); null for an empty list.
const ReleaseEntry* chooseDefaultRelease(const std::vector<ReleaseEntry>& entries);

// The entry's name (its version when it has none), then " (tag)" when it has
// a display tag. Raw text: escape it for the page.
std::string releaseLabel(const ReleaseEntry& entry);

// Appends an option per entry, the default one selected.
void renderReleaseOptions(const std::vector<ReleaseEntry>& entries, std::string& html);

// The installation types of the product's entries as one product_config
// member: "ID": {"RELEASE": [{"name": ..., "description": ...}], ...}.
std::string installationTypesMember(const std::string& productId, const std::vector<ReleaseEntry>& entries);

// The address of a product's icon (enabled for an installed product) with
// the id encoded as a query value; a style attribute with it as the
// background image, escaped for the page and safe inside url('...').
std::string productIconStyle(const std::string& productId, bool enabled);
