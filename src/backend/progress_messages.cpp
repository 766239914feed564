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

TiXmlElement& appendProduct(TiXmlElement& products, const Release& release) {
    const Product& product = *checked_pointer<Product>(release.product.get());
    TiXmlElement& element = answer::appendElement(products, "product");
    element.SetAttribute("id", product.id);
    element.SetAttribute("name", product.name);
    element.SetAttribute("action", release.getActionName());
    element.SetAttribute("version", release.version.getVersionString());
    element.SetAttribute("codename", release.codename);
    return element;
}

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

void sendProgress(BackendProtocol& answer, const std::string& console, bool completed, bool success,
                  const BuildManager* catalogue) {
    auto products = std::make_unique<TiXmlElement>("products");
    ProductsProgress* progress = ProductsProgress::instance();
    if (progress == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    std::vector<ProductsProgress::Record> records;
    progress->get_progress(records);
    for (const ProductsProgress::Record& record : records) {
        TiXmlElement& product = appendProduct(*products, *checked_pointer<Release>(record.release.get()));
        TiXmlElement& state = answer::appendElement(product, "progress");
        const char* status = completed ? finalStatus(success) : stateText(record.state);
        if (status != nullptr)
            state.SetAttribute("status", status);
        else
            LogRecord(0, LOG_LINE) << "ERROR: Internal error: product progress state=" << record.state;
        state.SetAttribute("percentage", std::to_string(record.percentage));
    }
    if (records.empty()) {
        for (const auto& release : checked_pointer<const BuildManager>(catalogue)->releases) {
            if (!checked_pointer<Release>(release.get())->selected) continue;
            TiXmlElement& state = answer::appendElement(appendProduct(*products, *release), "progress");
            state.SetAttribute("percentage", "0");
            state.SetAttribute("status", completed ? finalStatus(success) : "waiting");
        }
    }
    answer.getAnswerRoot()->LinkEndChild(products.release());
    answer::appendTextElement(*answer.getAnswerRoot().element, "console", console);
}
