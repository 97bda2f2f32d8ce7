#pragma once
// ckmx 出库明细表: every allocation line, completed or not.
#include "platform/ui/LineListWindow.h"

namespace allocation {

class Ckmx : public LineListWindow {
    Q_OBJECT
public:
    explicit Ckmx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("ckmx"); }
    static LineListSpec lineListSpec();
};

}
