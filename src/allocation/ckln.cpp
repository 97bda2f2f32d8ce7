/*
 * Describes a browse window over table ckzb purely as data plus two callbacks, and leaves the
 * behaviour to BrowseWindow. The constructor passes the result of browseSpec() straight to the
 * base class, so a change to columns, buttons or texts is made in that one function. Printing
 * hands the chosen number on through the exchange variable tbdh, while picking hands the header
 * row to allocationPicker.
 */
#include "allocation/ckln.h"
#include "allocation/AllocationPicker.h"
#include "state/ExchangeVariables.h"

namespace allocation {

namespace {
const char* kPrinted = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。";
}

BrowseSpec Ckln::browseSpec()
{
    BrowseSpec s;
    s.code = codeName();
    s.caption = QStringLiteral("调拨浏览");
    s.table = QStringLiteral("ckzb");
    s.gridName = QStringLiteral("grdCkzb");
    const char* columns[][2] = {{"dh", "单号"},     {"ckrq", "调拔日期"}, {"dcyk", "调出库"},
                                {"dryh", "调入部门"}, {"qlr", "请领人"},   {"bgy", "保管员"},
                                {"lry", "录入员"},   {"gjje", "购进金额"}, {"xjje", "销价金额"}};
    for (const auto& c : columns)
        s.columns.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    s.numberLabel = QStringLiteral("选择调拨单号=》");
    s.hint = QStringLiteral("单击选择打印调拔单号。");
    const QString printed = QString::fromUtf8(kPrinted);
    // The three buttons share one message and differ in name, caption and layout: ck, ck1 and ck2.
    s.prints = {{QStringLiteral("Command4"), QStringLiteral("打印（含进价）"), QStringLiteral("ck"), printed, false},
                {QStringLiteral("Command1"), QStringLiteral("打印（不含进价2）"), QStringLiteral("ck1"), printed, false},
                {QStringLiteral("Command2"), QStringLiteral("打印（不含进价1）"), QStringLiteral("ck2"), printed, false}};
    s.printVariable = QStringLiteral("tbdh");
    s.setPrintNumber = [](const QString& number) {
        // Declared on first use only; a later print finds tbdh declared and just overwrites its
        // text.
        if (!exchange().declared(QStringLiteral("tbdh")))
            exchange().declare({"tbdh"});
        exchange().setText(QStringLiteral("tbdh"), number);
    };
    s.pickColumns = 7;
    s.pickQuestion = QStringLiteral("您要确认选择该调拨单号吗？\n请确认");
    s.pickFields = allocationPicker::handedFields();
    s.handBack = [](const QVariantMap& header) { allocationPicker::handBack(header); };
    s.exitName = QStringLiteral("Command5");
    s.exitCaption = QStringLiteral("退出");
    return s;
}

Ckln::Ckln(QWidget* parent)
    : BrowseWindow(browseSpec(), parent)
{
}

}
