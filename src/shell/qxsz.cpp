/*
 * Edits one operator's permission flags as check boxes and stores them. Picking a name in the list
 * runs choose(), which reads the operator from the database and sets the boxes; save() gathers
 * them through ticks() and passes them to OperatorAdmin. Flags are numbered from 1, and pages()
 * and kCaptions are both laid out by that number, so m_boxes[flag] links a box to its flag
 * whatever page it is on. Changed ticks live only in the boxes until saved.
 */
#include "shell/qxsz.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Style.h"
#include "shell/OperatorAdmin.h"
#include "shell/Operators.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Entry i is the caption of flag i + 1, so the order is fixed by the flag numbers: moving a
// caption would change the text beside a box but not the flag that box stores.
const char* const kCaptions[permissions::kFlags] = {
    "初始商品库", "管理员作维护", "调出部门设置", "库别设置", "加成率的设置", "员工信息维护", "计量单位设置",
    "库存位置设置", "大类设置", "小类设置", "操作员作维护",
    "采购计划、供应付款与维护", "商品入库", "入库浏览", "商品退库", "退库浏览", "商品变价明细", "商品定价",
    "入库明细", "退库明细",
    "商品调拨", "调拨浏览", "部门退货", "退货浏览", "调拨明细", "退货明细",
    "权限设置", "添加用户", "数据备份", "数据恢复", "数据清除", "系统重建",
    "商品报损", "报损浏览", "商品报溢", "报溢浏览", "库存查询", "库存盘点", "报损明细", "报溢明细", "查有效期",
    "入库统计和入库查询", "采购退货统计", "调拔统计", "退货统计", "报损统计", "报溢统计", "库存额变动统计",
    "进销存统计",
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named<QPushButton>(parent, name, caption);
    b->setMinimumWidth(90);
    return b;
}

QLabel* heading(QWidget* parent, const char* name, const QString& text)
{
    auto* label = named<QLabel>(parent, name, text);
    ui::setRole(label, "heading");
    return label;
}
}

// The ranges join without gap or overlap: 1..11, 12..20, 21..26, 27..32, 33..41, 42..49. That must
// hold, because ticks() and choose() use m_boxes[1..49] with no null check and the constructor
// fills only the flags covered here.
const std::array<Qxsz::Page, 6>& Qxsz::pages()
{
    static const std::array<Page, 6> table{{
        {"基本信息", 1, 11},
        {"入库管理", 12, 9},
        {"调拨管理", 21, 6},
        {"系统维护", 27, 6},
        {"库存管理", 33, 9},
        {"统计分析", 42, 8},
    }};
    return table;
}

// Numbers outside 1..49 give an empty caption rather than a read past the table.
QString Qxsz::flagCaption(int flag)
{
    return flag >= 1 && flag <= permissions::kFlags ? QString::fromUtf8(kCaptions[flag - 1]) : QString();
}

Qxsz::Qxsz(QWidget* parent)
    : WorkWindow(QStringLiteral("qxsz"), QStringLiteral("权限设置"), parent)
{
    setWindowIcon(ui::programIcon());
    ui::setBackgroundPicture(this, QStringLiteral("pic/bg9.gif"));

    auto* title = new QLabel(QStringLiteral("权限设置"), this);
    title->setObjectName(QStringLiteral("Label1"));
    ui::setRole(title, "title");
    auto* signedIn = new QLabel(appState().g_uid, this);
    signedIn->setObjectName(QStringLiteral("lbluid"));
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(signedIn);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstuid"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedWidth(170);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pageframe1"));
    int pageNumber = 0;
    for (const Page& p : pages()) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Page%1").arg(++pageNumber));
        ui::setBackgroundPicture(page, QStringLiteral("pic/bg9.gif"));
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(20, 16, 20, 16);
        grid->setHorizontalSpacing(28);
        grid->setVerticalSpacing(10);
        // The page is recognised by its first flag, so a change to that row of pages() has to be
        // followed here.
        const bool system = p.firstFlag == 27;
        for (int k = 1; k <= p.boxes; ++k) {
            const int flag = p.firstFlag + k - 1;
            auto* check = new QCheckBox(flagCaption(flag), page);
            // Names restart at Check1 on each page, so a lookup by name from the window is
            // ambiguous; box() finds a check box by its flag.
            check->setObjectName(QStringLiteral("Check%1").arg(k));
            m_boxes[flag] = check;
            if (system) {
                // Rights and operators under one heading, the data safety under the other.
                const bool first = k <= 2;
                // Row 0 is kept for the headings. Boxes 1 and 2 go to rows 1 and 2 of the left
                // column, boxes 3 to 6 to rows 1 to 4 of the right one.
                grid->addWidget(check, first ? k : k - 3 + 1, first ? 0 : 1);
            } else {
                // Fills columns of six from the top: box 6 lands in row 5 of column 0, box 7 in
                // row 0 of column 1.
                grid->addWidget(check, (k - 1) % 6, (k - 1) / 6);
            }
        }
        if (system) {
            grid->addWidget(heading(page, "Label2", QStringLiteral("系统维护")), 0, 0);
            grid->addWidget(heading(page, "Label3", QStringLiteral("数据备份")), 0, 1);
        }
        // The empty row after the last one and the empty column 2 take up the spare space, which
        // keeps the boxes at the top left.
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(2, 1);
        m_pages->addTab(page, QString::fromUtf8(p.caption));
    }

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addWidget(m_list);
    middle->addWidget(m_pages, 1);

    auto* tip = new QLabel(
        QStringLiteral("提示：新增用户最好从权限设置窗口点新增用户按钮来增加更好，从这边开始还可直接对新用户设置权限。"), this);
    tip->setObjectName(QStringLiteral("Label4"));
    tip->setWordWrap(true);
    ui::setRole(tip, "tip");

    auto* append = button(this, "cmdappend", QStringLiteral("新增操作员"));
    auto* saveButton = button(this, "cmdsave", QStringLiteral("保存"));
    saveButton->setDefault(true);
    auto* restore = button(this, "cmdres", QStringLiteral("还原"));
    auto* help = button(this, "Command1", QStringLiteral("帮助"));
    auto* exit = button(this, "cmdexit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(append);
    buttons->addStretch();
    for (QPushButton* b : {saveButton, restore, help, exit})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(tip);
    layout->addLayout(buttons);

    runUnguarded([this] { m_list->addItems(operators::names(Database::shared())); });

    on(m_list, &QListWidget::itemSelectionChanged, [this] { choose(); });
    on(saveButton, &QPushButton::clicked, [this] { save(); });
    // Restoring is the same read as choosing: it overwrites unsaved ticks with the stored flags.
    on(restore, &QPushButton::clicked, [this] { choose(); });
    on(append, &QPushButton::clicked, [this] { WindowRegistry::instance().open(QStringLiteral("xzyh"), this); });
    connect(help, &QPushButton::clicked, this, [] {
        Messages::hint(QStringLiteral("如果要授权给某用户时，请在相应的选择框前打上钩即在前面方框点击"));
    });
    // Esc presses 退出 through reject(); unsaved ticks go without a question.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumSize(720, 460);
}

QCheckBox* Qxsz::box(int flag) const
{
    return flag >= 1 && flag <= permissions::kFlags ? m_boxes[flag] : nullptr;
}

QString Qxsz::chosenName() const
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    return chosen.isEmpty() ? QString() : text::trim(chosen.first()->text());
}

permissions::Flags Qxsz::ticks() const
{
    permissions::Flags flags{};
    for (int n = 1; n <= permissions::kFlags; ++n)
        flags[n] = m_boxes[n]->isChecked() ? 1 : 0;
    return flags;
}

// The flags start at zero, so with no selection, or a name the database does not find, every box
// is cleared instead of keeping the previous operator's ticks.
void Qxsz::choose()
{
    permissions::Flags flags{};
    const QString name = chosenName();
    if (!name.isEmpty()) {
        if (const auto op = operators::find(Database::shared(), name))
            flags = permissions::unpack(op->dom);
    }
    for (int n = 1; n <= permissions::kFlags; ++n)
        m_boxes[n]->setChecked(flags[n] == 1);
}

void Qxsz::save()
{
    const permissions::Flags flags = ticks();
    const QString name = chosenName();
    const OperatorAdmin::Result result = OperatorAdmin().setRights(name, flags);
    if (!result.ok()) {
        Messages::show(result.message);
        return;
    }
    // An operator who saves their own rights gets the session's copy in g_dom updated as well.
    // This comes after the result check, so a refused save leaves that copy unchanged.
    if (!name.isEmpty() && text::exactEq(name, appState().g_uid)) {
        for (int n = 1; n <= permissions::kFlags; ++n)
            appState().g_dom[n] = flags[n];
    }
}
