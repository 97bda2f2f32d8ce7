/*
 * Sets up the receipt window with the markup fixed at 1.00 purely through data: variant() changes
 * the purchase settings, and the constructor hands them to Cgrk, which does the work.
 */
#include "receipts/djrk.h"

namespace receipts {

ReceiptVariant Djrk::variant()
{
    // Starting from purchase() means a field later added to ReceiptVariant takes the purchase
    // value here until it is overridden below.
    ReceiptVariant v = ReceiptVariant::purchase();
    v.code = codeName();
    v.caption = QStringLiteral("进货入库（调拔或销售价不是按加成方式来定价的进货入库窗口）");
    v.fixedMarkup = QStringLiteral("1.00");
    v.categoryRequired = false;
    v.batchBoxes = true;
    v.gridNeedsHeader = false;
    v.storeBeforeFirstLookup = true;
    v.rowTwoByBeginning = true;
    v.staffRequired = false;
    v.keepsRowDetails = true;
    v.pickRefusalKeepsFocus = true;
    v.pinyinReadsAfresh = false;
    v.background = QStringLiteral("pic/bg9.gif");
    v.dateCaption = QStringLiteral("入库日期");
    v.supplierCodeCaption = QStringLiteral("供商编号");
    v.supplierNameCaption = QStringLiteral("供应商名");
    v.screenTotalCaption = QStringLiteral("本单金额");
    v.printCaption = QStringLiteral("含别名打印预览");
    v.entryHint = QStringLiteral("录首拼后到唯一个商品后回车即可录到下面");
    v.noRowsText = QStringLiteral("你还没录入数量，不能进行入库操作！");
    v.noQuantityBefore = QStringLiteral("你还没录入");
    v.noQuantityAfter = QStringLiteral("数量！");
    v.doneText = QStringLiteral("本次进货录入成功，如有对现有商品销售价重定，如对进货销额数据不重视,请到定价窗口重新定价,但进货统计报表的销额会与重定价后不符");
    return v;
}

// variant() is static, so it can be called here, before the base class it feeds has been
// constructed.
Djrk::Djrk(QWidget* parent)
    : Cgrk(variant(), parent)
{
}

}
