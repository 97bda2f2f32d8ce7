#pragma once
// ygsp 操作员表格商品信息维护窗口: the goods master for operators, without stock,
// purchase prices, stock value and the closing value and date.
#include "catalogue/GoodsGrid.h"

namespace catalogue {
class Ygsp : public GoodsGrid {
    Q_OBJECT
public:
    explicit Ygsp(QWidget* parent = nullptr);
};
}
