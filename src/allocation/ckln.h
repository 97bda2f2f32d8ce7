#pragma once
// ckln 调拨浏览: the completed allocations, reprinted in three layouts, and the
// allocation picker of the department-return window (see AllocationPicker.h).
#include "platform/ui/BrowseWindow.h"

namespace allocation {

class Ckln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Ckln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("ckln"); }
    static BrowseSpec browseSpec();
};

}
