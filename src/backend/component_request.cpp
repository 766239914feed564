/*
 * Turns the "products" of a selection request into one record per product, sorting component ids
 * by the state asked for. Ids are passed on as written and not compared with anything, so a
 * missing id arrives as an empty string and a repeated one arrives twice.
 */
#include "backend/component_messages.h"

#include "core/log.h"

// The request side of the component messages, apart from the answer side:
// it needs nothing of the component tree.

std::vector<component_selection_t> parseComponentSelection(const tinybind::Element& root) {
    std::vector<component_selection_t> selections;
    const tinybind::Element products = tinybind::getChild(root, "products");
    for (tinybind::ChildIterator product(products, "product"); product; ++product) {
        component_selection_t selection;
        selection.product_id = tinybind::attributeOrEmpty(*product, "id");
        const tinybind::Element list = tinybind::getChild(*product, "components");
        for (tinybind::ChildIterator component(list, "component"); component; ++component) {
            const std::string id = tinybind::attributeOrEmpty(*component, "id");
            const std::string state = tinybind::attributeOrEmpty(*component, "state");
            if (state == "install") {
                selection.install.push_back(id);
            } else if (state == "remove") {
                selection.remove.push_back(id);
            } else {
                // An unknown or missing state does not stop the parsing. Both texts come straight
                // from the request, so they are escaped before they enter the log.
                LogRecord(3, LOG_LINE) << "DEBUG: BackendProtocol::parseComponentSelection : ignored state ("
                                       << escapeControls(state) << ") of component " << escapeControls(id);
            }
        }
        // Added even when both lists are empty, so the records match the "product" elements one to
        // one.
        selections.push_back(selection);
    }
    return selections;
}
