#pragma once
// ykthmx 进货退货明细: every line of every return to a supplier.
#include "platform/ui/LineListWindow.h"

namespace returns {

class Ykthmx : public LineListWindow {
    Q_OBJECT
public:
    explicit Ykthmx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("ykthmx"); }
    static LineListSpec lineListSpec();
};

}
