/*
 * Configures a GoodsGrid with its code name, caption and column list; the class adds no behaviour
 * of its own, so editing and storing are left to the base.
 */
#include "catalogue/bgwh.h"

namespace catalogue {

// Each pair gives the heading first, then the goods field.
Bgwh::Bgwh(QWidget* parent)
    : GoodsGrid(QStringLiteral("bgwh"), QStringLiteral("管理员表格商品信息维护窗口"),
                goodsColumns({{"库别", "ypk"}, {"大类", "yplb"}, {"小类", "ypxf"}, {"村料编号", "ypbh"}, {"村料名称", "ypmc"},
                              {"拼音", "yppy"}, {"别名", "ypbm"}, {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"},
                              {"小单位", "xdw"}, {"倍数", "dxbs"}, {"数量", "ypsl"}, {"加成率", "jcl"}, {"进价", "gjdj"},
                              {"最近进价", "zjjj"}, {"销售价", "xsj"}, {"库存金额", "kcje"}, {"厂商", "cs"},
                              {"安全存量", "aqcl"}, {"库存位置", "kcwz"}, {"期初数量", "qcsl"}, {"期初金额", "qcje"},
                              {"结账时间", "jzsj"}}),
                parent)
{
}

}
