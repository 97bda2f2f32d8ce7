/*
 * Passes a chosen goods row from a pick-list to the window that asked, by way of the shared
 * exchange variables. handBack() writes the names for the kind of list, and handBackNothing()
 * blanks the receipt's names after a No.
 */
#include "catalogue/GoodsPick.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "state/ExchangeVariables.h"

namespace catalogue {

Predicate trimmedEquals(const QString& field, const QString& value)
{
    return Predicate::raw(QStringLiteral("trim(\"%1\", ' ') = ?").arg(field), {text::trim(value)});
}

void handBack(PickKind kind, const QVariantMap& g)
{
    ExchangeVariables& x = exchange();
    const auto t = [&g](const char* f) { return g.value(QString::fromLatin1(f)).toString(); };
    const auto n = [&g](const char* f) { return Decimal::fromVariant(g.value(QString::fromLatin1(f))); };
    x.setText(QStringLiteral("bh"), t("ypbh"));
    x.setText(QStringLiteral("mc"), t("ypmc"));
    x.setText(QStringLiteral("gg"), t("ypgg"));
    x.setText(QStringLiteral("hl"), t("yphl"));
    x.setText(QStringLiteral("dw"), t("ypdw"));
    x.setText(QStringLiteral("lb"), t("yplb"));
    x.setText(QStringLiteral("pzh"), t("pzwh"));
    // The same goods field can go out under different names: xsj becomes xj for a receipt but jg
    // otherwise, and cs becomes ccs or qy. Even jj differs, taking zjjj here and gjdj below.
    if (kind == PickKind::Receipt) {
        x.setNumber(QStringLiteral("jj"), n("zjjj"));
        x.setNumber(QStringLiteral("xj"), n("xsj"));
        x.setText(QStringLiteral("ccs"), t("cs"));
        x.setText(QStringLiteral("bm"), t("ypbm"));
    } else {
        x.setNumber(QStringLiteral("jj"), n("gjdj"));
        x.setNumber(QStringLiteral("jg"), n("xsj"));
        x.setNumber(QStringLiteral("bl"), n("dxbs"));
        x.setText(QStringLiteral("py"), t("yppy"));
        x.setText(QStringLiteral("qy"), t("cs"));
    }
}

void handBackNothing(PickKind kind)
{
    if (kind != PickKind::Receipt)
        return;
    ExchangeVariables& x = exchange();
    // These nine texts and the two numbers below are exactly the names handBack() sets for a
    // receipt; keep both in step, or an old value survives a No.
    for (const char* name : {"bh", "mc", "gg", "dw", "lb", "hl", "bm", "ccs", "pzh"})
        x.setText(QString::fromLatin1(name), QString());
    x.setNumber(QStringLiteral("jj"), Decimal());
    x.setNumber(QStringLiteral("xj"), Decimal());
}

}
