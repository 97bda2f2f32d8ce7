#pragma once
// ypgl 管理员商品维护: the administrators' goods record window; holds the goods
// master for its sole use while open.
#include "catalogue/GoodsRecord.h"

namespace catalogue {
class Ypgl : public GoodsRecord {
    Q_OBJECT
public:
    explicit Ypgl(QWidget* parent = nullptr) : GoodsRecord(Kind::Admin, parent) {}
};
}
