/*
 * Offers a cutoff date, typed or derived from a chosen period, and deletes old business data once
 * the operator confirms. The constructor fills the period list from the database; a choice there
 * only rewrites the date field, so deleteOld() has that field as its single source for the cutoff.
 * The deletion itself is done by maintenance::Maintenance.
 */
#include "shell/qcsj.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "shell/Maintenance.h"
#include "state/AppState.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Word wrap lets the long notices break into lines; without it each label would ask for the width
// of its whole text.
QLabel* wrapped(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
}

Qcsj::Qcsj(QWidget* parent)
    : WorkWindow(QStringLiteral("qcsj"), QStringLiteral("删除数据"), parent)
{
    m_date = named<QLineEdit>(this, "Text1");
    // The mask fixes the dots and admits digits only, but a half-filled or impossible date such as
    // 99.99.99 can still be typed, so deleteOld() checks the parsed date.
    m_date->setInputMask(QStringLiteral("99.99.99"));
    m_date->setText(text::formatDate(Clock::today()));
    m_date->setFixedWidth(100);
    m_period = named<QComboBox>(this, "Combo5");
    m_period->setMinimumWidth(120);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("时间从以前至"), this));
    dateRow->addWidget(m_date);
    dateRow->addWidget(new QLabel(QStringLiteral("的数据"), this));
    dateRow->addSpacing(16);
    dateRow->addWidget(m_period);
    dateRow->addStretch();

    auto* frame = named<QFrame>(this, "Shape1");
    frame->setFrameShape(QFrame::Box);
    auto* notes = new QVBoxLayout(frame);
    notes->addWidget(new QLabel(QStringLiteral("说明："), frame));
    notes->addWidget(wrapped(frame, QStringLiteral(
        "删除业务数据按钮功能是清除您以前至目前所产生的部分表的数据。删除前请先在要保存的盘符新建某年某月的文件夹后点击数据备份按钮选择相应文件夹进行备份再删除，具体要清除的表有：")));
    notes->addWidget(new QLabel(QStringLiteral("商品入库表 、商品进货退货表"), frame));
    notes->addWidget(new QLabel(QStringLiteral("商品调拔表 、退库表"), frame));
    notes->addWidget(new QLabel(QStringLiteral("报损表 、报溢表 "), frame));

    auto* caution = wrapped(this, QStringLiteral(
        "注意：删除数据前请先退出本系统并重新登录，然后打开本窗口，选择日期后再点击删除按钮；否则其他窗口仍在使用的表会使删除无法进行，"
        "系统将会退出，数据不作删除。"));
    caution->setObjectName(QStringLiteral("Label1"));
    caution->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("删除除业务数据"));
    run->setMinimumWidth(130);
    auto* quit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(dateRow);
    layout->addWidget(frame);
    layout->addWidget(caution);
    layout->addLayout(buttonRow({run, quit}));
    setMinimumWidth(560);

    load([this] {
        for (const QVariantMap& r :
             Database::shared().rows(QStringLiteral("SELECT \"时间\" FROM \"时间\" ORDER BY \"recno\"")))
            m_period->addItem(r.value(QStringLiteral("时间")).toString());
        // The first item added to an empty box becomes current; -1 clears that, so no period seems
        // chosen while the date is today's.
        m_period->setCurrentIndex(-1);
    });

    // activated comes only from a choice by the user, so filling or resetting the list leaves the
    // date alone.
    on(m_period, &QComboBox::activated, [this](int index) { periodChosen(index); });
    onGuarded(run, &QPushButton::clicked, [this] { deleteOld(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// Counts from today, not from the date in the field, so repeated choices do not add up: an offset
// of -30 chosen twice on 31 March gives 1 March both times. A text without an offset leaves the
// field as it is.
void Qcsj::periodChosen(int index)
{
    if (const auto days = maintenance::periodOffset(m_period->itemText(index)))
        m_date->setText(text::formatDate(Clock::today().addDays(*days)));
}

void Qcsj::deleteOld()
{
    if (!Messages::askYesNo(
            QStringLiteral("是否确认删除这些内容，请备份再点击清除数据按钮，注意只有新登录系统方可操作否则会出错！"),
            QStringLiteral("删除数据")))
        return;
    const QDate cutoff = text::parseDate(m_date->text());
    if (!cutoff.isValid()) {
        Messages::hint(QStringLiteral("请输入正确的日期。"));
        m_date->setFocus();
        return;
    }
    // A table held elsewhere is an error of this button: its text, then the program
    // ends. The deletion runs in one transaction, so nothing was deleted by then.
    maintenance::Maintenance(appState().programDir).deleteBefore(cutoff);
    // Reached only when deleteBefore() returned without throwing.
    Messages::hint(QStringLiteral("清除数据成功"));
}
