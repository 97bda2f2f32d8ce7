#pragma once
// dw 计量单位设置: the editor of the units of measure (table ypdw).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Dw : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Dw(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
