/*
 * Turns a fixed table of twelve field and heading pairs into a spec and leaves the showing of the
 * lines to LineListWindow.
 */
#include "returns/ykthmx.h"

namespace returns {

LineListSpec Ykthmx::lineListSpec()
{
    LineListSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("进货退货明细");
    s.table = QStringLiteral("tkmx");
    s.gridName = QStringLiteral("grdTkmx");
    // The last two show the unit prices under the headings the users know.
    const char* columns[][2] = {{"dh", "退库单号"},   {"rq", "退库日期"},   {"yk", "库别"},     {"yplb", "种类"},
                                {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"ypgg", "规格"},   {"yphl", "含量"},
                                {"ypdw", "单位"},     {"tksl", "数量"},     {"gjdj", "退库进额"}, {"xsj", "退库销额"}};
    // Appends in table order, so the quantity stays ahead of the two price columns that close the
    // list.
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    return s;
}

Ykthmx::Ykthmx(QWidget* parent)
    : LineListWindow(lineListSpec(), parent)
{
}

}
