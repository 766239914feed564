/*
 * Shows one level of the component tree as numbered lines and turns the answers into requests on
 * the components. showPage prints the level and leaves the count of numbers given out in
 * numberedCount, which run puts into the next question. selectByNumber finds the chosen line by
 * walking the same nodes again, so its order and its filters must match those of showPage and
 * printNodes, or a number would act on the wrong line. The stack subGroups holds the way down to
 * the open group, and currentProduct limits both walks to one product.
 */
#include "ui/text/text_dlg_components.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "catalogue/build_manager.h"
#include "core/error.h"
#include "core/message_format.h"
#include "messages/messages.h"

namespace {

// Hidden components show only when installed and marked to show then;
// legacy ones never (radio group members are not tested for legacy).
bool hiddenNotShown(const WxComponent& component) {
    return component.hidden && !(component.show_installed_hidden && component.isInstalled());
}

bool listed(const WxComponent& component) { return !component.legacy && !hiddenNotShown(component); }

// Pads to two places so that the marks line up: 7 gives " 7" and 12 gives "12"; longer numbers are
// printed in full.
std::string number(int n) {
    std::ostringstream out;
    out << std::setw(2) << n;
    return out.str();
}

} // namespace

TextDlgComponents::TextDlgComponents(ComponentManager& components_, BuildManager& catalogue_)
    : DlgComponents(components_), catalogue(&catalogue_) {
    // Only selected releases count. A single build with uninstall support among them is enough to
    // set uninstallSupported, which keeps the page open in run even when everything is installed.
    for (const auto& release : catalogue->releases) {
        if (!release->selected) continue;
        for (const auto& build : release->builds)
            if (build->uninstall_support) uninstallSupported = true;
        products.emplace_back(release->product->id, release->product->name);
    }
    if (products.empty()) throw internalError("TextDlgComponents", 35);
    currentProduct = products.front().first;
    ComponentManager::MarkComponentsForUpgrade upgrades((std::vector<std::string>()));
    // The visitor must walk the whole tree before apply, which works from what the walk has left
    // in it.
    components.visit(upgrades);
    upgrades.apply(&components);
}

const TextDlgComponents::nodes_t& TextDlgComponents::level() const {
    // The result refers to the live node list and depends on the stack, so it has to be fetched
    // again after a group is opened or closed.
    return atTopLevel() ? components.topNodes : subGroups.back()->children;
}

// The pointers lead into products, which only the constructor fills, so they stay valid for the
// life of the dialog. The order is that of products and not of productIds; showPage and
// selectByNumber both number the products by it.
std::vector<const std::pair<std::string, std::string>*> TextDlgComponents::productsShown() const {
    std::vector<const std::pair<std::string, std::string>*> shown;
    for (const auto& product : products)
        if (productIds.count(product.first) != 0) shown.push_back(&product);
    return shown;
}

int TextDlgComponents::run() {
    subGroups.clear();
    // With an empty set the product chosen by the constructor stays current.
    if (!productIds.empty()) currentProduct = *productIds.begin();
    // With everything installed and nothing that can be uninstalled there is no change to offer,
    // so the page is not drawn at all.
    if (components.isAllInstalled() && !uninstallSupported) {
        std::cout << "\n" << std::flush << Messages::get("components_allready_installed") << "\n";
        return QUIT;
    }
    showPage();
    for (;;) {
        // The question is built anew each time round because numberedCount changes whenever
        // another level or product is drawn. The default answer goes forward at the top level and
        // back inside a sub-group.
        const Answer answer = atTopLevel() ? askActionOrNumber(actionsWithNumbers("F/b/q/a/d", numberedCount), 'F')
                                           : askActionOrNumber(actionsWithNumbers("B/q/a/d", numberedCount), 'B');
        if (answer.isNumber) {
            try {
                // A number that matches no line gives false and drops through to the retry
                // question at the end of the loop.
                if (selectByNumber(answer.number)) {
                    showPage();
                    continue;
                }
            } catch (const error& refused) {
                // Only the toggle's own refusal is shown; an ended input or a
                // cancellation at its question leaves the page.
                if (refused.hasFlag(ERROR_FLAG_ENDS_DIALOG)) throw;
                waitEnter(refused.getMessages());
                showPage();
                continue;
            }
        } else if (answer.action == 'A' || answer.action == 'D') {
            const bool all = answer.action == 'A';
            components.setRequestByName(level(), all ? REQ_INSTALL : REQ_LEAVE, currentProduct, true);
            // This extra walk follows only a D at the top level; it comes after the requests were
            // set to REQ_LEAVE, so that its marks are not overwritten by them.
            if (!all && atTopLevel()) {
                ComponentManager::MarkNeedForRequired required(&components);
                components.visit(required);
            }
            showPage();
            continue;
        } else if (answer.action == 'B' || answer.action == 'P') {
            // Inside a sub-group B closes just one level; only at the top does it leave the page.
            if (atTopLevel()) return BACK;
            subGroups.pop_back();
            showPage();
            // F and N count only at the top level. Inside a sub-group they lead to the retry
            // question, so the user has to go back up first.
            continue;
        } else if ((answer.action == 'F' || answer.action == 'N') && atTopLevel()) {
            if (checkAtLeastOne()) return FORWARD;
            showPage();
            continue;
        } else if (answer.action == 'Q') {
            return QUIT;
        }
        writeQuestion(Messages::get("wizard_prompt_action_or_number_retry"));
    }
}

bool TextDlgComponents::checkAtLeastOne() const {
    if (components.isAnySelected()) return true;
    // Waits for Enter before returning, since run draws the page again straight afterwards and the
    // message would scroll away.
    waitEnter(Messages::get("components_atleast_one"));
    return false;
}

bool TextDlgComponents::hasSubGroups(const nodes_t& nodes) const {
    for (const auto& node : nodes)
        if (dynamic_cast<const WxSubGroup*>(node.get()) != nullptr) return true;
    return false;
}

void TextDlgComponents::showPage() {
    int n = 1;
    std::ostringstream page;
    std::string header;
    if (!atTopLevel()) {
        header = Messages::get("components_page_hdr") + " / " + subGroups.back()->name;
        page << Messages::get("components_page_body3") << "\n";
    } else {
        std::string shownName;
        if (productIds.size() < 2) {
            const auto shown = productsShown();
            // An empty product set also takes this branch, as does an id with no selected release;
            // neither leaves a name for the header, hence the error.
            if (shown.empty()) throw internalError("TextDlgComponents", 105);
            header = Messages::get("components_page_hdr1") + shown.front()->second;
            ComponentManager::SelectedCounter counter(shown.front()->first);
            components.visit(counter);
            page << " " << (messageFormat("components_page_num_selected") % counter.selected % counter.choices)
                 << "\n";
            shownName = shown.front()->second;
        } else {
            header = Messages::get("components_page_hdr");
            page << Messages::get("components_page_body1") << "\n\n";
            for (const auto* product : productsShown()) {
                const bool current = product->first == currentProduct;
                if (current) shownName = product->second;
                ComponentManager::SelectedCounter counter(product->first);
                components.visit(counter);
                page << n++ << ". (" << (current ? '*' : ' ') << ") " << product->second << "  ........ "
                     << (messageFormat("components_page_num_selected") % counter.selected % counter.choices)
                     << "\n";
            }
        }
        page << "\n" << (messageFormat("components_page_body2") % shownName) << "\n\n";
    }
    // n carries on from the product lines: with two products the first node line gets number 3. If
    // five lines follow, n ends at 8 and numberedCount becomes 7.
    printNodes(page, level(), n);
    numberedCount = n - 1;
    page << "\n"
         << Messages::get(hasSubGroups(level()) ? "components_page_bottom_toggle_groups"
                                                : "components_page_bottom_toggle_components")
         << "\n\n";
    page << Messages::get("wizard_legend_header") << "\n";
    if (atTopLevel()) page << Messages::get("wizard_legend_f_forward") << "\n";
    page << Messages::get("wizard_legend_b_back") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n"
         << Messages::get("wizard_legend_a_select_all") << "\n"
         << Messages::get("wizard_legend_d_deselect_all") << "\n"
         << "\n"
         << Messages::get("wizard_prompt_action_or_number");
    writePage(header, page.str());
}

// Takes the counter by reference so that the numbers go on from the caller's. Nodes of other
// products and components that are not listed use up no number.
void TextDlgComponents::printNodes(std::ostream& page, const nodes_t& nodes, int& counter) const {
    for (const auto& slot : nodes) {
        const WxCompNode* node = slot.get();
        if (node->getProductId() != currentProduct) continue;
        if (const auto* component = dynamic_cast<const WxComponent*>(node)) {
            if (!listed(*component)) continue;
            // A required component shows a star in place of the brackets but still takes a number,
            // as selectByNumber counts it too.
            if (component->isRequired())
                page << number(counter++) << ".  *  " << component->getDescription() << "\n";
            else
                page << number(counter++) << ". [" << component->getStatusChar() << "] "
                     << component->getDescription() << "\n";
        } else if (const auto* radio = dynamic_cast<const WxRadioGroup*>(node)) {
            // The heading of a radio group has no number, only its shown members have. With the
            // counter at 4 and three members, one of them not shown, the members get 4 and 5 and
            // the next node 6.
            page << "\n  " << radio->getDescription() << "\n";
            for (const WxComponent* member : radio->members) {
                if (hiddenNotShown(*member)) continue;
                page << number(counter++) << ". (" << member->getStatusChar() << ") " << member->getDescription()
                     << "\n";
            }
            page << "\n";
        } else {
            page << number(counter++) << ". [" << node->getStatusChar() << "] " << node->getDescription() << "\n";
        }
    }
}

// Counts the lines with e as they were printed and acts when e reaches the wanted number. With two
// products at the top level, 1 and 2 switch the product, and 4 is the second numbered line below
// them. A number below 1 or past the end matches nothing and gives false. Errors from toggle pass
// through to run.
bool TextDlgComponents::selectByNumber(int wanted) {
    int e = 1;
    if (atTopLevel() && productIds.size() >= 2) {
        for (const auto* product : productsShown()) {
            if (e++ == wanted) {
                currentProduct = product->first;
                return true;
            }
        }
    }
    for (const auto& slot : level()) {
        WxCompNode* node = slot.get();
        if (node->getProductId() != currentProduct) continue;
        if (auto* radio = dynamic_cast<WxRadioGroup*>(node)) {
            for (WxComponent* member : radio->members) {
                if (hiddenNotShown(*member)) continue;
                if (e++ == wanted) {
                    toggle(member);
                    return true;
                }
            }
            continue;
        }
        auto* component = dynamic_cast<WxComponent*>(node);
        if (component != nullptr && !listed(*component)) continue;
        if (e++ != wanted) continue;
        if (component != nullptr) {
            toggle(component);
        } else if (auto* sub = dynamic_cast<WxSubGroup*>(node)) {
            // Opening a group only pushes it; the next showPage draws its children because level()
            // looks at the top of the stack.
            subGroups.push_back(sub);
        } else {
            throw internalError("TextDlgComponents", 304);
        }
        return true;
    }
    return false;
}
