/*
 * Adds only a constructor and a code name to the line list window.
 */
#pragma once
// bymx 报溢明细: every overage line.
#include "platform/ui/LineListWindow.h"

namespace adjustments {

class Bymx : public LineListWindow {
    Q_OBJECT
public:
    explicit Bymx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("bymx"); }
};

}
