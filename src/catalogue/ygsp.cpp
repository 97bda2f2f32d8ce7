/*
 * Opens the goods grid with a chosen list of caption and field pairs; a field left out here, such
 * as the purchase price gjdj, is not passed to the grid.
 */
#include "catalogue/ygsp.h"

namespace catalogue {

Ygsp::Ygsp(QWidget* parent)
    : GoodsGrid(QStringLiteral("ygsp"), QStringLiteral("操作员表格商品信息维护窗口（给操作员对商品用表格式列出对商品信息维护用的）"),
                goodsColumns({{"库别", "ypk"}, {"大类", "yplb"}, {"小类", "ypxf"}, {"商品编号", "ypbh"}, {"商品名称", "ypmc"},
                              {"拼音", "yppy"}, {"别名", "ypbm"}, {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"},
                              {"小单位", "xdw"}, {"倍数", "dxbs"}, {"加成率", "jcl"}, {"销售价", "xsj"}, {"厂商", "cs"},
                              {"安全存量", "aqcl"}, {"库存位置", "kcwz"}, {"期初数量", "qcsl"}}),
                parent)
{
}

}
