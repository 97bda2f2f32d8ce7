#include "catalogue/GoodsForm.h"
#include "platform/db/Database.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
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
    c->setQuickAdd([t](const QString& typed) { return codeRow(t, typed); });
    c->setRunner([window](const std::function<void()>& f) { window->runUnguarded(f); });
    return c;
}

CodeCombo* markupCombo(WorkWindow* window, QLineEdit* majorBox)
{
    auto* c = named<CodeCombo>(window, "Combo4");
    c->bind(Database::shared(), QStringLiteral("jcl"), {QStringLiteral("jcl"), QStringLiteral("ypzl")}, {70, 60});
    c->setQuickAdd([majorBox](const QString& typed) { return markupRow(majorBox->text(), typed); }, markupRefusal);
    c->setRunner([window](const std::function<void()>& f) { window->runUnguarded(f); });
    return c;
}

QGridLayout* grid(QWidget* parent, const QList<Box>& shown, const std::function<QLineEdit*(int)>& box,
                  const QHash<int, CodeCombo*>& beside, const GridLook& look)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int i = 0;
    for (const Box& s : shown) {
        const int row = i / 3, col = (i % 3) * 3;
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
        box(s.n)->setMinimumWidth(look.wide.contains(s.n) ? look.wideBoxWidth : look.boxWidth);
        grid->setColumnMinimumWidth(col + 2, look.gap);
    }
    return grid;
}

}
