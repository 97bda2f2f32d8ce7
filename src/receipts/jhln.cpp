/*
 * Describes the receipt browser as data and hands it to BrowseWindow, which takes its table,
 * columns, print buttons and picking from the spec. Two callbacks carry a choice out through the
 * shared exchange variables: one the number to print, the other the receipt picked.
 */
#include "receipts/jhln.h"
#include "state/ExchangeVariables.h"

namespace receipts {

namespace {
const char* kPrinted = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请重新进入窗口选单号再点击打印按钮直至所要份数。";
const char* kPrintedAgain = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。";
}

BrowseSpec Jhln::browseSpec()
{
    BrowseSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("进货浏览");
    s.table = QStringLiteral("jhzb");
    s.gridName = QStringLiteral("grdJhzb");
    const char* columns[][2] = {{"dh", "入库单号"}, {"rkrq", "入库日期"}, {"rkck", "入库药房"}, {"gys", "供货商"},
                                {"cgy", "采购员"},  {"bgy", "保管员"},    {"lry", "录入员"},    {"jhje", "进额"},
                                {"jhxe", "销额"},   {"ys", "页数"}};
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    s.numberLabel = QStringLiteral("选进货号=》");
    s.hint = QStringLiteral("单击选择要打印进货单号，双击选择要退货的进货单号可在进货退货窗口录入该批进货的进货单号及有关信息。");
    // The message and the closing flag go in pairs: the entries with true tell the user to reopen
    // the window for another copy, the one with false to press the button again.
    s.prints = {{QStringLiteral("Command4"), QStringLiteral("含厂家打印"), QStringLiteral("rk"), QString::fromUtf8(kPrinted), true},
                {QStringLiteral("Command1"), QStringLiteral("含别名打印"), QStringLiteral("rk1"), QString::fromUtf8(kPrinted), true},
                {QStringLiteral("Command36"), QStringLiteral("含批准号打印"), QStringLiteral("rk2"), QString::fromUtf8(kPrintedAgain), false}};
    s.printNarrowsTable = true;
    s.clearFilterOnClose = true;
    s.printsGuarded = true;
    s.printVariable = QStringLiteral("rkdh");
    s.setPrintNumber = [](const QString& number) {
        // Declares the variable on first use; later calls skip this and overwrite its text.
        if (!exchange().declared(QStringLiteral("rkdh")))
            exchange().declare({"rkdh"});
        exchange().setText(QStringLiteral("rkdh"), number);
    };
    s.pickColumns = 10;
    s.pickQuestion = QStringLiteral("您要确认选择该进货单号吗？\n请确认");
    s.pickFields = {QStringLiteral("dh"), QStringLiteral("cgy"), QStringLiteral("rkck")};
    // Reads the three keys listed in pickFields; a key missing from the map would be handed back
    // as an empty string.
    s.handBack = [](const QVariantMap& f) {
        exchange().setText(QStringLiteral("jhdh"), f.value(QStringLiteral("dh")).toString());
        exchange().setText(QStringLiteral("cg"), f.value(QStringLiteral("cgy")).toString());
        exchange().setText(QStringLiteral("yk1"), f.value(QStringLiteral("rkck")).toString());
    };
    return s;
}

Jhln::Jhln(QWidget* parent)
    : BrowseWindow(browseSpec(), parent)
{
}

}
