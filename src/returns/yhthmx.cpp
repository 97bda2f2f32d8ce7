/*
 * Supplies the table, grid name and thirteen columns that LineListWindow works from; the class
 * itself keeps no state.
 */
#include "returns/yhthmx.h"

namespace returns {

LineListSpec Yhthmx::lineListSpec()
{
    LineListSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("退货明细");
    s.table = QStringLiteral("yhthmx");
    s.gridName = QStringLiteral("grdYhthmx");
    s.background = QStringLiteral("pic/bg9.gif");
    const char* columns[][2] = {{"dh", "退货单号"},   {"rq", "退库日期"},   {"yk", "库别"},       {"yh", "调出部门"},
                                {"yplb", "种类"},     {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"ypgg", "药品规格"},
                                {"yphl", "药品含量"}, {"ypdw", "单位"},     {"ypsl", "数量"},     {"gjdj", "购进单价"},
                                {"xsj", "销售价"}};
    // Each pair is the field name first and the heading second; swapped, the list would be given a
    // heading as its field.
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    return s;
}

Yhthmx::Yhthmx(QWidget* parent)
    : LineListWindow(lineListSpec(), parent)
{
}

}
