#pragma once
// The allocation picker's protocol for a calling window (the department-return
// window): declare the four variables, open "ckln" by its code name, and read
// the choice back. A confirmed double-click in ckln sets them to the header's
// values as stored; a declined one leaves them as they were.
#include <QString>
#include <QVariantMap>

namespace allocation {

struct AllocationChoice {
    QString number;     // ckdh = ckzb.dh
    QString requester;  // yqlr = ckzb.qlr
    QString store;      // yk   = ckzb.dcyk
    QString department; // yh   = ckzb.dryh
};

namespace allocationPicker {
inline const QString kWindow = QStringLiteral("ckln");
// Declares ckdh, yqlr, yk and yh as empty text.
void declare();
AllocationChoice chosen();
// ckln's half: the header fields it reads (dh, qlr, dcyk, dryh) and their hand-back.
QStringList handedFields();
void handBack(const QVariantMap& header);
}

}
