#pragma once
// byln 报溢浏览: the saved overage reports, reprinted by number.
#include "platform/ui/BrowseWindow.h"

namespace adjustments {

class Byln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Byln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("byln"); }
};

}
