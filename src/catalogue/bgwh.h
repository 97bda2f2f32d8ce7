#pragma once
// bgwh 管理员表格商品信息维护窗口: every field of the goods master but the
// approval number, as one editable table.
#include "catalogue/GoodsGrid.h"

namespace catalogue {
class Bgwh : public GoodsGrid {
    Q_OBJECT
public:
    explicit Bgwh(QWidget* parent = nullptr);
};
}
