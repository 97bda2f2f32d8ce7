/*
 * Describes the yprk table to LineListWindow as sixteen captioned columns and passes that spec on
 * unchanged; no row condition is set here.
 */
#include "receipts/jhmx.h"

namespace receipts {

LineListSpec Jhmx::lineListSpec()
{
    LineListSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("进货明细");
    s.table = QStringLiteral("yprk");
    s.gridName = QStringLiteral("grdYprk");
    const char* columns[][2] = {{"dh", "入库单号"},   {"rq", "入库日期"},   {"yk", "库别"},     {"yplb", "大类"},
                                {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"ypgg", "规格"},   {"ypdw", "单位"},
                                {"yphl", "含量"},     {"ypsl", "数量"},     {"ypph", "生产批号"}, {"gjdj", "购进单价"},
                                {"xsj", "销售价"},    {"cs", "生产厂家"},   {"scrq", "生产日期"}, {"yxq", "有效期限"}};
    // Each pair is the table field, then its caption, both UTF-8 bytes, hence fromUtf8.
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    return s;
}

Jhmx::Jhmx(QWidget* parent)
    : LineListWindow(lineListSpec(), parent)
{
}

}
