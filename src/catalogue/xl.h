#pragma once
// xl 类别设置: the editor of the minor categories (table xl).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Xl : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Xl(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
