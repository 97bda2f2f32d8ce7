#pragma once
// Loss (报损) and overage (报溢): one kind of document configured twice. Every
// name, text and rule in which the two differ is here; the window, the posting,
// the browse and the line list read it.
#include <QString>

namespace adjustments {

struct AdjustmentKind {
    QString word;          // 报损 / 报溢: the labels and messages are made from it
    QString prefix;        // bs / by: the number's prefix and the tables' and fields' names
    QString window;        // bsyp / byyp
    QString caption;       // 报损窗口 / 报溢窗口
    QString browse;        // bsln / byln
    QString lineList;      // bsmx / bymx (the window has the line table's name)
    QString layout;        // ypbsd / ypbyd
    QString printValue;    // bsdh / bydh
    int direction = 0;     // the sign of the stock change: -1 a loss, +1 an overage
    bool showsBatch = false;
    // A loss needs storehouse, keeper, explanation and row 1; an overage only its keeper.
    bool strictHeader = false;
    // The error convention differs between the twins: whether 确定 is guarded,
    // and whether declaring the pick values at opening and lifting the filters
    // at closing may fail silently.
    bool saveGuarded = false;
    bool declareIgnoring = false;

    QString headerTable() const { return prefix + QStringLiteral("zb"); }
    QString lineTable() const { return prefix + QStringLiteral("mx"); }
    QString dateField() const { return prefix + QStringLiteral("rq"); }
    QString noteField() const { return prefix + QStringLiteral("sm"); }
    QString purchaseField() const { return prefix + QStringLiteral("je"); }
    QString saleField() const { return prefix + QStringLiteral("xe"); }
    QString storeField() const { return prefix + QStringLiteral("yk"); }

    QString numberLabel() const { return word + QStringLiteral("单号"); }
    QString storeLabel() const { return word + QStringLiteral("库"); }
    QString noteLabel() const { return word + QStringLiteral("说明"); }
    QString posted() const { return word + QStringLiteral("录入成功"); }
};

const AdjustmentKind& loss();
const AdjustmentKind& overage();

// bsdh / bydh: the number last sent to the kind's report; kept until the program ends.
void setPrintValue(const AdjustmentKind& kind, const QString& number);

// Shown when a preview has closed, by the window and by the browse.
inline const char* kPrinted = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。";

}
