/*
 * Takes the details of one new supplier and inserts them as a row of gys. The window starts with
 * the next code proposed and an opening amount of zero; add() checks code and name, writes the
 * row, then closes the window and has a fresh one opened for the next supplier.
 */
#include "catalogue/录入供商.h"
#include "state/WindowRegistry.h"
#include "catalogue/Boxes.h"
#include "catalogue/GoodsCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace catalogue {

Lrgs::Lrgs(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("初始数据库供应商信息"), parent, QStringLiteral("操作不当，请先退出并建议进行数据整理"))
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(8);
    // The number is the one in the box's name and the key for box(n), while the list order is the
    // order on the form: box 4, the amount, comes last. add() reads the boxes by these numbers.
    const QList<std::pair<int, const char*>> boxes {{1, "*供商编号"}, {2, "*供商简称"}, {3, "联系人"}, {5, "电话"},
                                                    {6, "手  机"}, {7, "开户行"}, {8, "银行账号"}, {4, "应付金额"}};
    for (const auto& [n, caption] : boxes) {
        m_boxes.insert(n, named<QLineEdit>(this, QStringLiteral("Text%1").arg(n).toUtf8().constData()));
        box(n)->setMinimumWidth(240);
        form->addRow(QString::fromUtf8(caption), box(n));
    }
    maskDigits(box(1), kSupplierCodeWidth);
    for (int n : {1, 3, 6})
        latinOnly(box(n));
    box(5)->setInputMask(QStringLiteral("0000-00000000"));
    // Stored amounts carry two places, so the opening amount takes two as well.
    maskNumber(box(4), 7, 2, true);

    auto* add = named<QPushButton>(this, "Command1", QStringLiteral("添加"));
    auto* exit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    for (QPushButton* b : {add, exit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addLayout(buttonRow({add, exit}));

    onGuarded(add, &QPushButton::clicked, [this] { this->add(); });
    on(exit, &QPushButton::clicked, [this] { reject(); });
    pinyinFollowsName(this, box(2), box(3), schema::get(QStringLiteral("gys")).field(QStringLiteral("联系人"))->width);

    load([this] {
        // With no code left box 1 stays empty, and add() refuses until one is typed.
        const std::optional<QString> code = nextSupplierCode(Database::shared());
        if (code)
            box(1)->setText(*code);
        else
            Messages::warn(QString::fromUtf8(kSupplierCodesUsedUp), QStringLiteral("提示"));
        showNumber(box(4), Decimal(), 2);
    });
}

void Lrgs::add()
{
    // The trimmed code is both the one tested and the one stored, so blanks around it cannot hide
    // a duplicate.
    const QString code = text::trim(box(1)->text());
    if (code.isEmpty()) {
        Messages::warn(QStringLiteral("供商编号不能为空！"), QStringLiteral("提示"));
        box(1)->setFocus();
        return;
    }
    if (text::trim(box(2)->text()).isEmpty()) {
        Messages::warn(QStringLiteral("供商简称不能为空！"), QStringLiteral("提示"));
        box(2)->setFocus();
        return;
    }
    if (supplierCodeExists(Database::shared(), code)) {
        Messages::warn(QStringLiteral("供商编号已经存在，请重新设置！"), QStringLiteral("提示"));
        box(1)->setFocus();
        return;
    }
    // The telephone mask alone is no number.
    const QString phone = box(5)->text().contains(QRegularExpression(QStringLiteral("[0-9]"))) ? box(5)->text() : QString();
    // Column names differ from the captions: 供商简称 is stored in 供应商, 银行账号 in 帐号 and 应付金额 in 应付余额.
    Database::shared().insert(QStringLiteral("gys"),
                              {{QStringLiteral("供商编号"), code}, {QStringLiteral("供应商"), text::trim(box(2)->text())},
                               {QStringLiteral("联系人"), text::trim(box(3)->text())}, {QStringLiteral("电话"), phone},
                               {QStringLiteral("手机"), box(6)->text()}, {QStringLiteral("开户行"), box(7)->text()},
                               {QStringLiteral("帐号"), box(8)->text()}, {QStringLiteral("应付余额"), boxNumber(box(4)).toVariant()}});
    Messages::show(QStringLiteral("该供应商信息录入成功！"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("信息提示"));
    // The next supplier starts in a fresh window, opened once this one has gone.
    QPointer<QWidget> parent = parentWidget();
    // The timer fires once control is back in the event loop, after accept(). Its context is the
    // application, because a timer tied to this window would be dropped with it; the guarded
    // pointer turns null if the parent goes first.
    QTimer::singleShot(0, QCoreApplication::instance(), [parent] { WindowRegistry::instance().open(codeName(), parent); });
    accept();
}

}
