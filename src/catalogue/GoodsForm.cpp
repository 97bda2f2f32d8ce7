/*
 * Supplies the goods entry forms with their drop-downs, layout, checks and the final write. A
 * choice in the markup drop-down flows through markupOf into the target box and then to the form's
 * own callback. The checks return false after showing their message, so a form can stop there
 * before it calls addNewGoods, which itself checks nothing.
 */
#include "catalogue/GoodsForm.h"
#include "catalogue/Boxes.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WorkWindow.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace catalogue::form {

CodeCombo* codeCombo(WorkWindow* window, const char* name, const CodeTable& t, QLineEdit* target)
{
    auto* c = named<CodeCombo>(window, name);
    c->bind(Database::shared(), QString::fromLatin1(t.table), {QString::fromLatin1(t.field)});
    c->setTarget(target);
    // The table description is captured by value, since the reference t ends with this call while
    // the handler runs later.
    c->setQuickAdd([t](const QString& typed) { return codeRow(t, typed); });
    c->setRunner([window](const std::function<void()>& f) { window->runUnguarded(f); });
    return c;
}

CodeCombo* markupCombo(WorkWindow* window, QLineEdit* majorBox, QLineEdit* target, std::function<void()> chosen)
{
    auto* c = named<CodeCombo>(window, "Combo4");
    c->bind(Database::shared(), QStringLiteral("jcl"), {QStringLiteral("jcl"), QStringLiteral("ypzl")}, {70, 60});
    // The major class is read when the typed factor is added, not when the drop-down is built, so
    // the factor goes under whatever the box holds at that moment.
    c->setQuickAdd([majorBox](const QString& typed) { return markupRow(majorBox->text(), typed); }, markupRefusal);
    c->setRunner([window](const std::function<void()>& f) { window->runUnguarded(f); });
    window->on(c, &CodeCombo::chosen, [c, target, chosen = std::move(chosen)](int row) {
        // The target is filled before the callback runs, so the callback can already calculate
        // with the new factor. A null callback is allowed.
        showNumber(target, markupOf(c, row), 3);
        if (chosen)
            chosen();
    });
    return c;
}

Decimal markupOf(const CodeCombo* combo, int row)
{
    // The factor passes through a double, which cannot hold 1.15 exactly; rounding to three places
    // restores 1.150.
    return Decimal::fromDouble(text::numberFromText(combo->entry(row))).rounded(3);
}

bool refuse(const QString& text, QLineEdit* focus)
{
    Messages::warn(text, QStringLiteral("提示"));
    if (focus)
        focus->setFocus();
    return false;
}

bool filled(const QList<std::pair<QLineEdit*, const char*>>& required)
{
    // The order of the list decides which message appears when several boxes are empty, because
    // the check stops at the first.
    for (const auto& [box, message] : required) {
        if (text::trim(box->text()).isEmpty())
            return refuse(QString::fromUtf8(message), box);
    }
    return true;
}

void addNewGoods(Database& db, const QVariantMap& goods, const std::optional<QVariantMap>& batch)
{
    // An exception from any insert below leaves before commit(), so goods, batch and category pair
    // stand or fall together.
    Transaction tx(db);
    db.insert(QStringLiteral("ypb"), goods);
    if (batch) {
        QVariantMap b = *batch;
        // These four fields replace whatever the batch map held under the same names, so the two
        // rows cannot differ in them. The other batch fields are stored as given.
        for (const char* f : {"ypbh", "ypmc", "yppy", "gjdj"})
            b.insert(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
        db.insert(QStringLiteral("yphb"), b);
    }
    ensureCategoryPair(db, goods.value(QStringLiteral("yplb")).toString(), goods.value(QStringLiteral("ypxf")).toString());
    tx.commit();
}

QGridLayout* grid(QWidget* parent, const QList<Box>& shown, const std::function<QLineEdit*(int)>& box,
                  const QHash<int, CodeCombo*>& beside, const GridLook& look)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int i = 0;
    for (const Box& s : shown) {
        // Each box takes three grid columns: caption, box and gap. The fifth box has i = 4, hence
        // row 1 and col 3, with its caption in column 3, the box in 4 and the gap in 5.
        const int row = i / 3, col = (i % 3) * 3;
        // Counted before the skip test; otherwise the later boxes would move up into the place of
        // a skipped one.
        ++i;
        if (look.skip && look.skip(s.n))
            continue;
        auto* label = new QLabel(QString::fromUtf8(s.caption), parent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col);
        if (CodeCombo* c = beside.value(s.n)) {
            auto* pair = new QHBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(box(s.n), 3);
            if (look.comboWidth > 0)
                c->setMinimumWidth(look.comboWidth);
            pair->addWidget(c, 2);
            grid->addLayout(pair, row, col + 1);
        } else {
            grid->addWidget(box(s.n), row, col + 1);
        }
        // The box function is called again for the same number, so it has to return the same
        // widget each time and not create one.
        box(s.n)->setMinimumWidth(look.wide.contains(s.n) ? look.wideBoxWidth : look.boxWidth);
        grid->setColumnMinimumWidth(col + 2, look.gap);
    }
    return grid;
}

}
