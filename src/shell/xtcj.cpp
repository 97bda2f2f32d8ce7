/*
 * Empties the system's tables after a confirmation. The constructor builds a date row, the
 * instructions and two buttons; the run button leads to rebuild(), which asks, calls Maintenance
 * and closes the window on success. Errors of the run button get their own text instead of the one
 * handed to WorkWindow.
 */
#include "shell/xtcj.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/Maintenance.h"
#include "state/AppState.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kCommandErrorText = "操作不当!有表正在使用，请退出系统后再使用本功能";
}

Xtcj::Xtcj(QWidget* parent)
    : WorkWindow(QStringLiteral("xtcj"), QStringLiteral("系统重建"), parent,
                 QString::fromUtf8(ErrorConvention::kFoundText))
{
    m_date = named<DateBox>(this, "Text1");
    m_date->setDate(Clock::today());

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("时间从以前至"), this));
    dateRow->addWidget(m_date);
    dateRow->addWidget(new QLabel(QStringLiteral("的数据"), this));
    dateRow->addSpacing(16);
    // Makes a spinner with its caption. The inner callback outlives the constructor, so it copies
    // this and daysPerStep and borrows none of the locals.
    const auto spinner = [&](const char* name, int daysPerStep, const QString& caption) {
        auto* s = new DaySpinner(
            [this, daysPerStep](int steps) { runGuarded([&] { m_date->moveBy(steps * daysPerStep); }); }, this);
        s->setObjectName(QString::fromUtf8(name));
        dateRow->addWidget(s);
        dateRow->addWidget(new QLabel(caption, this));
    };
    // Years and months are fixed counts of 365 and 30 days, not calendar steps: one year back from
    // 1 January 2025 gives 2 January 2024, as 2024 has 366 days.
    spinner("Spinner2", 365, QStringLiteral("调年"));
    spinner("Spinner1", 30, QStringLiteral("月"));
    spinner("Spinner3", 1, QStringLiteral("日"));
    dateRow->addStretch();

    auto* steps = new QLabel(QStringLiteral(
        "操作步骤：一、请先退出本系统并重新登录，否则系统重建会失败；二、设置日期，一般设为今天；"
        "三、点击“系统重建”按钮，将清除各表的全部数据，以便重新录入系统数据。本功能用于在正式录入基础数据之前，"
        "清除试用系统时录入的数据。"), this);
    steps->setObjectName(QStringLiteral("Label5"));
    steps->setWordWrap(true);

    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("系统重建"));
    // Enter can therefore press this button; the question in rebuild() still comes before the
    // deletion.
    run->setDefault(true);
    auto* quit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    layout->addLayout(dateRow);
    layout->addWidget(steps);
    layout->addLayout(buttonRow({run, quit}));
    setMinimumWidth(520);

    connect(run, &QPushButton::clicked, this, [this] {
        ErrorConvention::guarded(this, QString::fromUtf8(kCommandErrorText), [this] { rebuild(); });
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void Xtcj::rebuild()
{
    if (!Messages::askYesNo(QStringLiteral("是否确认要进行系统重建，点击之后将会清空系统所有数据！"),
                            QStringLiteral("系统重建")))
        return;
    // A table held elsewhere ends the program through the button's error text;
    // the rebuild is one transaction, so every table keeps its rows then.
    maintenance::Maintenance(appState().programDir).rebuild();
    Messages::show(QStringLiteral("系统数据清空成功！"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("信息提示"));
    // Only a completed rebuild closes the window this way; answering no leaves it open.
    accept();
}
