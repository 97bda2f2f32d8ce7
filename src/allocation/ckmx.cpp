/*
 * Describes a line list over table ckmx and passes it to LineListWindow, which the constructor
 * initialises with the result of lineListSpec(). No other behaviour is added here.
 */
#include "allocation/ckmx.h"

namespace allocation {

LineListSpec Ckmx::lineListSpec()
{
    LineListSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("出库明细表");
    s.table = QStringLiteral("ckmx");
    s.gridName = QStringLiteral("grdCkmx");
    // Each pair is the field name, then its heading; field dx shows its own name as heading.
    const char* columns[][2] = {{"dh", "单号"},       {"rq", "出库日期"},   {"yk", "库别"},     {"yh", "调入部门"},
                                {"yplb", "大类"},     {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"yppy", "拼音"},
                                {"ypgg", "规格"},     {"yphl", "含量"},     {"ypdw", "单位"},   {"ypsl", "数量"},
                                {"gjdj", "购进单价"}, {"xsj", "销售价"},    {"ypph", "生产批号"}, {"dx", "dx"},
                                {"ypyxq", "有效期"}};
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    return s;
}

Ckmx::Ckmx(QWidget* parent)
    : LineListWindow(lineListSpec(), parent)
{
}

}
