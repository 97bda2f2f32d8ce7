#pragma once
// xtcj 系统重建: empties the business and master tables, keeping operators, the
// using unit and most code tables.
#include "platform/ui/WorkWindow.h"

class DateBox;

class Xtcj : public WorkWindow {
    Q_OBJECT
public:
    explicit Xtcj(QWidget* parent = nullptr);

private:
    void rebuild();

    DateBox* m_date = nullptr;
};
