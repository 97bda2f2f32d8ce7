#pragma once
// yg 员工信息维护: the editor of the staff (table ygb).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Yg : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Yg(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
