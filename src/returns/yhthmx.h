#pragma once
// yhthmx 退货明细: every line of every department return.
#include "platform/ui/LineListWindow.h"

namespace returns {

class Yhthmx : public LineListWindow {
    Q_OBJECT
public:
    explicit Yhthmx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("yhthmx"); }
    static LineListSpec lineListSpec();
};

}
