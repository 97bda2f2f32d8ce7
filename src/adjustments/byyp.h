#pragma once
// byyp 报溢窗口: goods found beyond the books; their stock goes up.
#include "adjustments/AdjustmentWindow.h"

namespace adjustments {

class Byyp : public AdjustmentWindow {
    Q_OBJECT
public:
    explicit Byyp(QWidget* parent = nullptr) : AdjustmentWindow(overage(), parent) {}
    static QString codeName() { return QStringLiteral("byyp"); }
};

}
