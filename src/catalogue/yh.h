#pragma once
// yh 调出部门设置: the editor of the departments (table ypkh).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Yh : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Yh(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
