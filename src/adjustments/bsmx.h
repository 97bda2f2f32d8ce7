/*
 * Adds only a constructor and a code name to the line list window.
 */
#pragma once
// bsmx 报损明细: every loss line.
#include "platform/ui/LineListWindow.h"

namespace adjustments {

class Bsmx : public LineListWindow {
    Q_OBJECT
public:
    explicit Bsmx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("bsmx"); }
};

}
