/*
 * Lets the user pick an installation type for each product that has types. showPage numbers the
 * products first, when there are several, and then the types of currentProduct; selectByNumber
 * counts through the same records in the same order to find what a number means. The choices are
 * kept by name and reached through typeOf, so switching to another product does not lose them. run
 * ties the two together and sets customize, which tells the caller how the page was left.
 */
#include "ui/text/text_dlg_inst_types.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include <boost/format.hpp>

#include "messages/messages.h"
#include "ui/text/page_steps.h"

namespace {

// The numbers of this page's lists stand right-aligned in two columns.
std::ostream& numbered(std::ostream& out, int n) { return out << std::setw(2) << n << ". ("; }

} // namespace

void TextDlgInstTypes::showPage() {
    const InstTypesData::list_t& records = components->installationTypes;
    const InstTypesData& current = InstTypesData::getProduct(records, currentProduct);
    const std::string header = (boost::format(Messages::get("insttypes_page_hdr1")) % current.productName).str();
    int n = 1;
    std::ostringstream page;
    if (productTypes.size() == 1) {
        page << Messages::get("insttypes_page_body") << "\n\n";
    } else {
        page << Messages::get("insttypes_page_body") << "\n\n";
        for (const InstTypesData& record : records) {
            // Products without types have no entry in the table.
            if (record.types.empty()) continue;
            numbered(page, n++) << (record.productId == currentProduct ? "*" : " ") << ") " << record.productName << " ("
                          << record.getType(typeOf(record.productId)).name << " installation)\n";
        }
        page << "\n" << header << ":\n\n";
    }
    const std::string& chosen = typeOf(currentProduct);
    for (const InstTypesData::InstType& type : current.types) {
        numbered(page, n++) << (type.name == chosen ? "*" : " ") << ") " << type.name << "\n       " << type.description
                      << "\n\n";
    }
    // n is one past the last number printed; the count feeds the range offered in the next
    // question.
    numberedCount = n - 1;
    page << "\n"
         << Messages::get("wizard_legend_header") << "\n"
         << Messages::get("wizard_legend_f_forward") << "\n"
         << Messages::get("wizard_legend_b_back") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n";
    page << "\n" << Messages::get("wizard_prompt_action_or_number");
    writePage(productTypes.size() == 1 ? header : Messages::get("insttypes_page_hdr"), page.str());
}

bool TextDlgInstTypes::selectByNumber(int number) {
    const InstTypesData::list_t& records = components->installationTypes;
    int i = 1;
    if (productTypes.size() >= 2) {
        for (const InstTypesData& record : records) {
            // Must skip the same records as showPage, or the numbers would shift. With two
            // products listed and the second current, 3 is its first type and 4 its second.
            if (record.types.empty()) continue;
            if (i++ == number) {
                currentProduct = record.productId;
                return true;
            }
        }
    }
    for (const InstTypesData::InstType& type : InstTypesData::getProduct(records, currentProduct).types) {
        if (i++ == number) {
            typeOf(currentProduct) = type.name;
            return true;
        }
    }
    return false;
}

int TextDlgInstTypes::run() {
    customize = false;
    // Without any types there is nothing to choose, so the page is passed over with customize left
    // false.
    if (productTypes.empty()) return FORWARD;
    currentProduct = productTypes.front().first;
    showPage();
    for (;;) {
        const Answer answer = askActionOrNumber(actionsWithNumbers("F/b/q", numberedCount), 'F');
        if (answer.isNumber) {
            if (selectByNumber(answer.number)) {
                showPage();
                continue;
            }
        } else if (const int step = pageStep(answer)) {
            customize = false;
            return step;
        } else if (answer.action == 'L') {
            customize = true;
            return FORWARD;
        }
        writeQuestion(Messages::get("wizard_prompt_action_or_number_retry"));
    }
}
