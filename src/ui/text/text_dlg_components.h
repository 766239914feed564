#pragma once

// The components page: the component tree of one product as numbered lines
// with their marks. A number toggles a component (through the change-state
// machine), opens a sub-group or, with several products, switches the
// product shown; A and D select and deselect a whole level.

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

class BuildManager;

class TextDlgComponents : public DlgComponents, public TextDialog {
public:
    // Requests the upgrades of the installed components. Without a selected
    // release it raises an internal error.
    TextDlgComponents(ComponentManager& components, BuildManager& catalogue);

    // FORWARD, BACK or QUIT; every run starts at the top level of the first
    // product of the set.
    int run() override;

private:
    typedef std::vector<std::shared_ptr<WxCompNode>> nodes_t;

    void showPage();
    void printNodes(std::ostream& page, const nodes_t& level, int& counter) const;
    bool selectByNumber(int number);
    bool checkAtLeastOne() const;
    bool hasSubGroups(const nodes_t& level) const;
    const nodes_t& level() const;
    bool atTopLevel() const { return subGroups.empty(); }
    // The pairs of the product list whose ids are in the product set.
    std::vector<const std::pair<std::string, std::string>*> productsShown() const;

    BuildManager* catalogue;   // not owned
    std::vector<std::pair<std::string, std::string>> products;   // (id, name) per selected release
    std::string currentProduct;
    int numberedCount = 0;
    std::vector<WxSubGroup*> subGroups;   // opened, outermost first; not owned
    bool uninstallSupported = false;
};
