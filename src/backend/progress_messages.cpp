/*
 * Writes the progress answer by joining two sources: rows copied from the catalogue, which supply
 * the identity and the texts, and the live records of ProductsProgress, which supply state and
 * percentage. Releases are matched by pointer. While there are no records, the selected rows stand
 * in at 0 %. The list is built apart and linked to the answer near the end, so an error on the way
 * leaves no partial list. Rows taken once and passed to the second sendProgress keep the texts
 * fixed; the catalogue overload copies them anew on each call.
 */
#include "backend/progress_messages.h"

#include <memory>
#include <vector>

#include <tinyxml.h>

#include "backend/answer_elements.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "core/error.h"
#include "core/log.h"
#include "reports/products_progress.h"

namespace {

TiXmlElement& appendProduct(TiXmlElement& products, const ProgressRow& row) {
    TiXmlElement& element = answer::appendElement(products, "product");
    element.SetAttribute("id", row.productId);
    element.SetAttribute("name", row.productName);
    element.SetAttribute("action", row.action);
    element.SetAttribute("version", row.version);
    element.SetAttribute("codename", row.codename);
    return element;
}

// The values follow the field order of ProgressRow. Five of them go to strings, so swapping two of
// those still compiles and shows the wrong texts.
ProgressRow rowOf(const Release& release) {
    const Product& product = *checked_pointer<Product>(release.product.get());
    return {&release, release.selected, product.id, product.name, release.getActionName(),
            release.version.getVersionString(), release.codename};
}

// A tracked release outside the rows (none in practice: the products
// progress tracks the catalogue's releases) is read as it is now.
ProgressRow rowOf(const std::vector<ProgressRow>& rows, const Release* release) {
    for (const ProgressRow& row : rows)
        if (row.release == release) return row;
    return rowOf(*checked_pointer<const Release>(release));
}

// Once the job has ended, its result replaces the recorded state but not the percentage: a record
// in state 1 at 40 % shows "failed" at 40 % when `success` is false.
const char* finalStatus(bool success) { return success ? "completed" : "failed"; }

// The status of a progress state; null for a state it does not know.
const char* stateText(int state) {
    switch (state) {
    case 0: return "waiting";
    case 1: return "started";
    case 2: return "in_progress";
    case 3: return "completed";
    case ProductsProgress::FAILED: return "failed";
    default: return nullptr;
    }
}

} // namespace

std::vector<ProgressRow> progressRows(const BuildManager* catalogue) {
    std::vector<ProgressRow> rows;
    for (const auto& release : checked_pointer<const BuildManager>(catalogue)->releases)
        rows.push_back(rowOf(*checked_pointer<Release>(release.get())));
    return rows;
}

void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const BuildManager* catalogue) {
    sendProgress(answer, console, completed, success, progressRows(catalogue));
}

void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const std::vector<ProgressRow>& rows) {
    auto products = std::make_unique<TiXmlElement>("products");
    ProductsProgress* progress = ProductsProgress::instance();
    if (progress == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    std::vector<ProductsProgress::Record> records;
    progress->get_progress(records);
    for (const ProductsProgress::Record& record : records) {
        TiXmlElement& product = appendProduct(*products, rowOf(rows, record.release.get()));
        TiXmlElement& state = answer::appendElement(product, "progress");
        const char* status = completed ? finalStatus(success) : stateText(record.state);
        // A state without a text leaves the attribute out and is logged; the percentage is still
        // written. After completion the state is not looked up, so nothing is logged.
        if (status != nullptr)
            state.SetAttribute("status", status);
        else
            LogRecord(0, LOG_LINE) << "ERROR: Internal error: product progress state=" << record.state;
        state.SetAttribute("percentage", std::to_string(record.percentage));
    }
    if (records.empty()) {
        for (const ProgressRow& row : rows) {
            if (!row.selected) continue;
            TiXmlElement& state = answer::appendElement(appendProduct(*products, row), "progress");
            state.SetAttribute("percentage", "0");
            state.SetAttribute("status", completed ? finalStatus(success) : "waiting");
        }
    }
    // LinkEndChild takes ownership of the element, hence release().
    answer.getAnswerRoot()->LinkEndChild(products.release());
    answer::appendTextElement(*answer.getAnswerRoot().element, "console", console);
}
