/*
 * Turns an adjustment kind into the two specifications that the generic browse window and line
 * list window work from. Both builders derive table names, headings and captions from the kind's
 * prefix and word, and branch on the sign of its direction where loss and overage differ. Nothing
 * is queried here; the result is plain data plus one callback that stores the number to print.
 */
#include "adjustments/AdjustmentLists.h"

namespace adjustments {

namespace {
QList<PagedTableModel::Column> columns(const QList<QPair<QString, QString>>& fields)
{
    QList<PagedTableModel::Column> out;
    for (const auto& [field, heading] : fields)
        out.append({field, heading, false});
    return out;
}

// Makes the grid's name from the table's by raising the first letter: bszb gives grdBszb. The
// table name must not be empty, because its first character is accessed directly.
QString gridName(const QString& table)
{
    QString t = table;
    t[0] = t[0].toUpper();
    return QStringLiteral("grd") + t;
}
}

BrowseSpec browseSpec(const AdjustmentKind& k)
{
    const bool isLoss = k.direction < 0;
    BrowseSpec s;
    s.code = k.browse;
    s.caption = k.word + QStringLiteral("浏览");
    s.table = k.headerTable();
    s.gridName = gridName(s.table);
    const QPair<QString, QString> note {k.noteField(), k.noteLabel()};
    // Order matters here: the explanation is inserted by position below. For a loss, index 5 puts
    // it after bsxe and before bgy; for an overage, index 3 puts it after byyk and before byje.
    QList<QPair<QString, QString>> fields {{QStringLiteral("dh"), k.numberLabel()},
                                           {k.dateField(), k.word + QStringLiteral("日期")},
                                           {k.storeField(), k.storeLabel()},
                                           {k.purchaseField(), k.word + QStringLiteral("进额")},
                                           {k.saleField(), k.word + QStringLiteral("销额")},
                                           {QStringLiteral("bgy"), QStringLiteral("保管员")},
                                           {QStringLiteral("lry"), QStringLiteral("录入员")}};
    // The loss browse shows the explanation after the two totals, the overage browse before them.
    fields.insert(isLoss ? 5 : 3, note);
    s.columns = columns(fields);
    s.numberLabel = QStringLiteral("选择") + k.numberLabel() + QStringLiteral("=》");
    // The loss browse takes the number from its first column only, the overage
    // browse from any of its first seven.
    s.numberFollowsColumns = isLoss ? 1 : 7;
    s.prints = {{QStringLiteral("Command1"), QStringLiteral("打印预览"), k.layout, QString::fromUtf8(kPrinted), false}};
    s.printMatch = BrowseSpec::Match::Prefix;
    s.printsGuarded = true;
    s.printVariable = k.printValue;
    // The kind is captured by value, so the callback does not depend on the reference passed in.
    s.setPrintNumber = [k](const QString& number) { setPrintValue(k, number); };
    s.exitName = QStringLiteral("Command2");
    s.exitCaption = QStringLiteral("退出");
    return s;
}

LineListSpec lineListSpec(const AdjustmentKind& k)
{
    const bool isLoss = k.direction < 0;
    LineListSpec s;
    s.code = k.lineList;
    s.caption = k.word + QStringLiteral("明细");
    s.table = k.lineTable();
    s.gridName = gridName(s.table);
    const QPair<QString, QString> unit {QStringLiteral("ypdw"), QStringLiteral("单位")};
    const QPair<QString, QString> content {QStringLiteral("yphl"), QStringLiteral("含量")};
    // Both kinds list the same twelve fields; they differ in the heading of the storehouse and in
    // whether unit or content comes first.
    s.columns = columns({{QStringLiteral("dh"), k.numberLabel()},
                         {QStringLiteral("rq"), k.word + QStringLiteral("日期")},
                         {QStringLiteral("yk"), isLoss ? QStringLiteral("库别") : k.storeLabel()},
                         {QStringLiteral("zl"), QStringLiteral("种类")},
                         {QStringLiteral("ypbh"), QStringLiteral("材料编号")},
                         {QStringLiteral("ypmc"), QStringLiteral("材料名称")},
                         {QStringLiteral("ypgg"), QStringLiteral("规格")},
                         isLoss ? unit : content,
                         isLoss ? content : unit,
                         {QStringLiteral("ypsl"), QStringLiteral("数量")},
                         {QStringLiteral("gjdj"), QStringLiteral("购进单价")},
                         {QStringLiteral("xsj"), QStringLiteral("销售价")}});
    return s;
}

}
