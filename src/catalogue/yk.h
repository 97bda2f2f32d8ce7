#pragma once
// yk 库别设置: the editor of the storehouses (table yplb).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Yk : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Yk(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
