#pragma once
// ykthln 退货浏览: the posted returns to suppliers, each reprinted through "cgthd".
#include "platform/ui/BrowseWindow.h"

namespace returns {

class Ykthln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Ykthln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("ykthln"); }
    static BrowseSpec browseSpec();
};

}
