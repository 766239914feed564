#pragma once

#include <string>

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

// The installation types page: with several products, the products with
// their chosen types first, then the types of the current product. A number
// switches the product or chooses a type; L (not in the legend) goes forward
// with the customize flag set.
class TextDlgInstTypes : public DlgInstTypes, public TextDialog {
public:
    using DlgInstTypes::DlgInstTypes;

    int run() override;
    void showPage();
    // Acts on an entered number; false when it names no line.
    bool selectByNumber(int number);

    std::string currentProduct;
    int numberedCount = 0;
};
