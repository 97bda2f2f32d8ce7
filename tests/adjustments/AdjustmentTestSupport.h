/*
 * Gives the tests a kind by its prefix, a way to write a finished document straight into the
 * tables, and a row count. Names that differ between loss and overage come from the kind, so one
 * test body serves both. addDocument does not go through a window and writes no stock itself.
 */
#pragma once
// Shared by the loss and overage tests: the two kinds as test rows and saved documents.
#include "adjustments/AdjustmentKind.h"
#include "platform/db/Database.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace adjtest {

using adjustments::AdjustmentKind;

// Anything but the exact text "bs" gives overage, a mistyped prefix included.
inline const AdjustmentKind& kindNamed(const QString& prefix)
{
    return prefix == QLatin1String("bs") ? adjustments::loss() : adjustments::overage();
}

// A saved document: its header and one line per goods code.
inline void addDocument(Database& db, const AdjustmentKind& k, const QString& number, const QDate& day,
                        const QString& store, double purchase, double sale, const QString& note,
                        const QStringList& codes)
{
    // The totals are stored as given: two codes at 2 × 1.5 and 2 × 1.8 would match 6 and 7.2.
    db.insert(k.headerTable(), {{k.dateField(), day}, {QStringLiteral("dh"), number}, {k.noteField(), note},
                                {k.purchaseField(), purchase}, {k.saleField(), sale},
                                {QStringLiteral("bgy"), QStringLiteral("李四")}, {QStringLiteral("lry"), QStringLiteral("王录入")},
                                {k.storeField(), store}});
    // No codes leave a header without lines.
    for (const QString& c : codes)
        db.insert(k.lineTable(), {{QStringLiteral("dh"), number}, {QStringLiteral("rq"), day}, {QStringLiteral("yk"), store},
                                  {QStringLiteral("zl"), QStringLiteral("西药")}, {QStringLiteral("ypbh"), c},
                                  {QStringLiteral("ypmc"), QString(QStringLiteral("品") + c.right(2))},
                                  {QStringLiteral("ypgg"), QStringLiteral("10g")}, {QStringLiteral("yphl"), QStringLiteral("5%")},
                                  {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("ypsl"), 2},
                                  {QStringLiteral("gjdj"), 1.5}, {QStringLiteral("xsj"), 1.8}});
}

// The name goes in as a quoted identifier, since SQL cannot bind one.
inline int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

}
