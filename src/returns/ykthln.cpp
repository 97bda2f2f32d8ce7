/*
 * Builds the spec for browsing supplier returns and passes it to the BrowseWindow constructor;
 * columns, number label, printing and exit are all settings in that one value.
 */
#include "returns/ykthln.h"
#include "returns/ReturnPrint.h"

namespace returns {

// Touches no member and returns a fresh spec, so it can run inside the base class initialiser.
BrowseSpec Ykthln::browseSpec()
{
    BrowseSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("退货浏览");
    s.gridName = QStringLiteral("grdTkzb");
    const char* columns[][2] = {{"dh", "退货单号"}, {"tkrq", "退货日期"}, {"dcyk", "调出库"},
                                {"cgy", "采购员"},  {"bgy", "保管员"},    {"lry", "录入员"},
                                {"tkje", "退库金额"}, {"tkxe", "退库销额"}, {"gys", "退回供应商"}};
    // A further column needs one more pair in the table and no change here.
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    s.numberLabel = QStringLiteral("选择退货单号=》");
    // An empty box prints every return; a number, its one return.
    supplierReturnPrint().configure(s, QStringLiteral("Command1"));
    s.numberFollowsColumns = 1;
    s.openErrorText = QStringLiteral("发现操作不当，为了保证数据安全，请先退出再登录本窗口");
    s.exitName = QStringLiteral("Command2");
    s.exitCaption = QStringLiteral("退出");
    return s;
}

Ykthln::Ykthln(QWidget* parent)
    : BrowseWindow(browseSpec(), parent)
{
}

}
