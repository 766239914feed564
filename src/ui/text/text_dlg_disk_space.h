#pragma once

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

// The disk-space page: the space the installation needs per directory and
// in total against what is free; F goes forward only when it fits.
class TextDlgDiskSpace : public DlgDiskSpace, public TextDialog {
public:
    using DlgDiskSpace::DlgDiskSpace;

    int run() override;
    void showPage() const;
};
