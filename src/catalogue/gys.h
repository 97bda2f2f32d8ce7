#pragma once
// gys 供货商设置: the editor of the suppliers as a grid (table gys).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Gys : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Gys(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
