#pragma once
// kc 库存位置设置: the editor of the storage locations (table kcwz).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Kc : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Kc(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
