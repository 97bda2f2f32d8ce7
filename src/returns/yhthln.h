#pragma once
// yhthln 退货浏览: the posted department returns, each reprinted through "tbtkd".
#include "platform/ui/BrowseWindow.h"

namespace returns {

class Yhthln : public BrowseWindow {
    Q_OBJECT
public:
    explicit Yhthln(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("yhthln"); }
    static BrowseSpec browseSpec();
};

}
