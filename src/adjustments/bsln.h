#pragma once
// bsln 报损浏览: the saved loss reports, reprinted by number.
#include "platform/ui/BrowseWindow.h"

namespace adjustments {

class Bsln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Bsln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("bsln"); }
};

}
