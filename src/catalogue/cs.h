#pragma once
// cs 生产厂商设置: the editor of the manufacturers (table cs).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Cs : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Cs(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
