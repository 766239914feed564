/*
 * Turns the request's "products" into ReleaseSelection entries and passes the feedback choice on
 * to the feedback setting. Absent ids and types become empty strings, and an absent "customize"
 * stays false.
 */
#include "backend/releases_messages.h"

#include "reports/feedback.h"

// The request side of the releases messages, apart from the answer side: it
// needs nothing of the catalogue.

void parseProductSelection(std::vector<ReleaseSelection>& selections, const tinybind::Element& root) {
    const tinybind::Element products = tinybind::getChild(root, "products");
    if (tinybind::hasAttribute(products, "customer_feedback_enabled"))
        setFeedbackEnabled(BackendProtocol::parseBoolAttribute(products, "customer_feedback_enabled"));
    // Entries are appended one at a time, so when a bad "customize" raises, the earlier entries
    // stay in `selections` and the feedback choice stays recorded.
    for (tinybind::ChildIterator product(products, "product"); product; ++product) {
        ReleaseSelection selection;
        selection.productId = tinybind::attributeOrEmpty(*product, "id");
        selection.releaseId = tinybind::attributeOrEmpty(*product, "release_id");
        selection.installationType = tinybind::attributeOrEmpty(*product, "installation_type");
        if (tinybind::hasAttribute(*product, "customize"))
            selection.customize = BackendProtocol::parseBoolAttribute(*product, "customize");
        selections.push_back(selection);
    }
}
