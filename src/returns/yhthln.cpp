/*
 * Describes a browse window over the posted returns and hands that description to BrowseWindow;
 * the class adds no state or event handling of its own.
 */
#include "returns/yhthln.h"
#include "returns/ReturnPrint.h"

namespace returns {

// Static because the constructor calls it to build the base class, before the object's own part
// exists.
BrowseSpec Yhthln::browseSpec()
{
    BrowseSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("退货浏览");
    s.gridName = QStringLiteral("grdYhthzb");
    s.background = QStringLiteral("pic/bg9.gif");
    s.frameName = QStringLiteral("Shape1");
    const char* columns[][2] = {{"dh", "退库单号"}, {"tkrq", "退库日期"}, {"yqlr", "原请领人"}, {"bgy", "保管员"},
                                {"lry", "录入员"},  {"shyk", "收货库"},   {"thje", "退货进额"}, {"thxe", "退货销额"}};
    // The headings are UTF-8 bytes, so fromUtf8 is needed; columns keep the order of the table.
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    s.numberLabel = QStringLiteral("选择退货单号=》");
    s.numberLabelName = QStringLiteral("Label3");
    // An empty box prints every return; a number, its one return.
    deptReturnPrint().configure(s, QStringLiteral("Command3"));
    s.numberFollowsColumns = 1;
    s.openIgnoresErrors = true;
    s.exitName = QStringLiteral("Command5");
    s.exitCaption = QStringLiteral("退出");
    return s;
}

Yhthln::Yhthln(QWidget* parent)
    : BrowseWindow(browseSpec(), parent)
{
}

}
