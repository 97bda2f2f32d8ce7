#pragma once
// zl 大类设置: the editor of the major categories (table ypzl).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Zl : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Zl(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
