/*
 * Shows the rows of gys one at a time in eight bound boxes and lets the user correct or delete the
 * one shown. 修改 switches the window into editing; after that 保存 commits the held edits and 取消, the
 * same button, drops them. refusal() supplies the check for a duplicate code. Deletion tests the
 * stored balance first and closes the window once the row is gone.
 */
#include "catalogue/供商信息.h"
#include "catalogue/Boxes.h"
#include "catalogue/GoodsCodes.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NavButtons.h"
#include "platform/ui/RecordBinder.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// The order is fixed by position: field i goes into box Text(i+1), and the constructor picks out
// index 6 for a wider box and index 7 for the number mask.
const char* kFields[] = {"供商编号", "供应商", "联系人", "电话", "手机", "开户行", "帐号", "应付余额"};

void hint(const QString& text)
{
    Messages::show(text, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}
void saidDone(const QString& text)
{
    Messages::show(text, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("信息提示"));
}
}

Gsxx::Gsxx(QWidget* parent)
    : BoundRecordWindow(codeName(), QStringLiteral("供应商信息维护"), QStringLiteral("gys"), parent, QString())
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < 8; ++i) {
        auto* b = named<QLineEdit>(this, QStringLiteral("Text%1").arg(i + 1).toUtf8().constData());
        const QString field = QString::fromUtf8(kFields[i]);
        binder()->bind(b, field, field == QStringLiteral("应付余额") ? 2 : -1);
        b->setMinimumWidth(i == 6 ? 260 : 180);
        auto* label = new QLabel(field, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Two fields to a row, each with its label on the left: i = 5 gives row 2, label in column
        // 2 and box in column 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(b, i / 2, (i % 2) * 2 + 1);
        m_boxes << b;
    }
    // As many digits as the stored balance holds, with its sign.
    maskNumber(m_boxes[7], 10, 2, true);

    NavButtons::Texts texts;
    texts.onFirst = QStringLiteral("记录已经在第一条");
    texts.onLast = QStringLiteral("记录已经在未尾了");
    NavButtons* nav = makeNavigation({QStringLiteral("Command4"), QStringLiteral("Command5"), QStringLiteral("Command6"),
                                      QStringLiteral("Command7")},
                                     texts);
    m_edit = named<QPushButton>(this, "Command3", QStringLiteral("修改"));
    m_save = named<QPushButton>(this, "Command1", QStringLiteral("保存"));
    m_remove = named<QPushButton>(this, "Command8", QStringLiteral("删除"));
    for (QPushButton* b : {m_edit, m_save, m_remove}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
    }
    m_save->setEnabled(false);
    m_remove->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(m_save);
    buttons->addWidget(m_remove);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Only 保存 ends the program on an error; the other objects carry no handler.
    setErrorText(QStringLiteral("操作不当，请先退出并进行数据整理"));
    on(m_edit, &QPushButton::clicked, [this] { toggleEdit(); });
    onGuarded(m_save, &QPushButton::clicked, [this] { save(); });
    on(m_remove, &QPushButton::clicked, [this] { removeShown(); });

    runUnguarded([this] {
        readRows();
        // With no supplier on file the value falls back to -1, a row number that removeShown()
        // turns away.
        showRow(navigation()->rows().value(0, -1));
        setEditing(false);
    });
}

// Passes the shown row along with its code, so that a supplier saved with its code unchanged is
// not taken for a duplicate of itself.
QString Gsxx::refusal()
{
    // A supplier is found by its code, so no two rows may share one.
    if (supplierCodeExists(Database::shared(), binder()->shown(QStringLiteral("供商编号")).toString(), shownRow()))
        return QStringLiteral("供商编号已经存在，请重新设置！");
    return QString();
}

void Gsxx::setEditing(bool editing)
{
    BoundRecordWindow::setEditing(editing);
    m_edit->setText(editing ? QStringLiteral("取消") : QStringLiteral("修改"));
}

void Gsxx::toggleEdit()
{
    if (!editing()) {
        m_save->setEnabled(true);
        m_remove->setEnabled(true);
        setEditing(true);
        return;
    }
    setEditing(false);
    binder()->discard();
    saidDone(QStringLiteral("该供应商信息修改取消成功！"));
}

void Gsxx::save()
{
    // When commitHeld() reports false, the window stays in editing and no success message appears.
    if (!commitHeld())
        return;
    setEditing(false);
    hint(QStringLiteral("更新成功"));
}

void Gsxx::removeShown()
{
    if (!Messages::askYesNo(QStringLiteral("是否确认删除当前记录!"), QStringLiteral("删除记录")))
        return;
    const qint64 recno = shownRow();
    if (recno < 0)
        return;
    // What is owed is the stored balance, whatever the box shows meanwhile; tested
    // and deleted in one transaction, so no posting comes in between.
    enum class Outcome { Deleted, Owing, Gone } outcome = Outcome::Gone;
    {
        Database& db = Database::shared();
        Transaction tx(db);
        const QList<QVariantMap> row = db.rows(QStringLiteral("SELECT \"应付余额\" FROM gys WHERE recno = ?"), {recno});
        // The outcome stays Gone both when the row is no longer found and when remove() does not
        // report exactly one row.
        if (!row.isEmpty()) {
            if (!Decimal::fromVariant(row.first().value(QStringLiteral("应付余额"))).isZero())
                outcome = Outcome::Owing;
            else if (db.remove(QStringLiteral("gys"), recno) == 1)
                outcome = Outcome::Deleted;
        }
        // The block ends here so that the transaction is over before a message box waits for the
        // user.
        tx.commit();
    }
    if (outcome == Outcome::Owing) {
        Messages::warn(QStringLiteral("该供应商仍有应付账款未结算，不能删除！"));
        return;
    }
    // Held edits belong to a row that no longer exists, so they are dropped before the window
    // closes. A supplier still owed money has returned above, leaving the window open.
    binder()->discard();
    if (outcome == Outcome::Gone)
        Messages::warn(QStringLiteral("该供应商信息已被其他用户删除！"));
    else
        saidDone(QStringLiteral("该供应商信息删除成功！"));
    accept();
}

}
