#pragma once
// ygypgl 操作员商品维护: the operators' goods record window, without the prices
// of purchase, the markup and the stock value.
#include "catalogue/GoodsRecord.h"

namespace catalogue {
class Ygypgl : public GoodsRecord {
    Q_OBJECT
public:
    explicit Ygypgl(QWidget* parent = nullptr) : GoodsRecord(Kind::Operator, parent) {}
};
}
