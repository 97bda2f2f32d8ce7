#pragma once
// jhln 进货浏览: the completed receipts, reprinted in three layouts, and the
// receipt picker of the return-to-supplier window (see ReceiptPicker.h).
#include "platform/ui/BrowseWindow.h"

namespace receipts {

class Jhln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Jhln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("jhln"); }
    static BrowseSpec browseSpec();
};

}
