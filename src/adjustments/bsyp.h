#pragma once
// bsyp 报损窗口: goods written off; their stock goes down.
#include "adjustments/AdjustmentWindow.h"

namespace adjustments {

class Bsyp : public AdjustmentWindow {
    Q_OBJECT
public:
    explicit Bsyp(QWidget* parent = nullptr) : AdjustmentWindow(loss(), parent) {}
    static QString codeName() { return QStringLiteral("bsyp"); }
};

}
