#pragma once
// zljc 加成率的设置: the editor of the markup factors, each with its major category (table jcl).
#include "platform/ui/CodeTableEditor.h"

namespace catalogue {
class Zljc : public CodeTableEditor {
    Q_OBJECT
public:
    explicit Zljc(QWidget* parent = nullptr);
    static codetable::Config config();
};
}
