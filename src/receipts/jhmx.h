#pragma once
// jhmx 进货明细: every receipt line, completed or not.
#include "platform/ui/LineListWindow.h"

namespace receipts {

class Jhmx : public LineListWindow {
    Q_OBJECT
public:
    explicit Jhmx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("jhmx"); }
    static LineListSpec lineListSpec();
};

}
