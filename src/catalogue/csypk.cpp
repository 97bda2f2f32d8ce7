/*
 * Runs the entry form for a new goods item with its opening stock. The constructor builds the
 * numbered boxes, wires the calculations and, through load(), proposes a code and copies defaults
 * from the last item. The boxes stay read-only until add() opens them; save() then runs checked()
 * and write(), which hands one map of goods fields and one of batch fields to form::addNewGoods.
 * The sale price and the stock value live in m_sale and m_stockValue beside their boxes, so code
 * that changes those boxes during entry must change the members too.
 */
#include "catalogue/csypk.h"
#include "catalogue/Boxes.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsCodes.h"
#include "catalogue/GoodsForm.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Style.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
const char* kCaption = "初始商品库(有强调需要批号和有效期管理用户可要求增加提示)";

// Captions in the order the form shows them, three to a line.
const QList<form::Box> kShown = {
    {1, "商品编号"}, {2, "商品名称"}, {3, "助记代码"},
    {4, "商品别名"}, {23, "商品库别"}, {5, "商品大类"},
    {22, "商品小类"}, {6, "生产厂商"}, {7, "商品规格"},
    {9, "商品含量"}, {8, "大单位"}, {20, "小单位"},
    {21, "单位倍数"}, {10, "期初数量"}, {11, "安全存量"},
    {12, "购进单价"}, {13, "购进金额"}, {19, "加成率"},
    {14, "销售价"}, {15, "销价金额"}, {24, "库存金额"},
    {18, "存放位置"},
};

}

Csypk::Csypk(QWidget* parent)
    : WorkWindow(QStringLiteral("csypk"), QString::fromUtf8(kCaption), parent, QString::fromUtf8(ErrorConvention::kDefaultText))
{
    // Slot 0 holds a null pointer so that the index equals the number in Text1 to Text25; loops
    // over box() therefore start at 1.
    for (int n = 0; n <= 25; ++n)
        m_boxes << (n == 0 ? nullptr : named<QLineEdit>(this, QStringLiteral("Text%1").arg(n).toUtf8().constData()));

    maskDigits(box(1), kGoodsCodeWidth);
    maskNumber(box(10), 8, 2);
    maskNumber(box(11), 8, 2);
    maskNumber(box(12), 6, 2);
    maskNumber(box(13), 6, 2);
    maskNumber(box(14), 6, 2);
    maskNumber(box(15), 7, 2);
    maskNumber(box(19), 2, 3);
    maskNumber(box(21), 5, 2);
    maskNumber(box(24), 9, 2);
    // Hidden, yet write() reads them: 16 as ypph, 17 as ypyxq and 25 as pzwh. load() presets 17
    // with today's date and 25 with a fixed text.
    for (int n : {16, 17, 25})
        box(n)->hide();
    for (int n : {1, 3, 16})
        latinOnly(box(n));

    const auto combo = [this](const char* name, const CodeTable& t, int fills) {
        CodeCombo* c = form::codeCombo(this, name, t, box(fills));
        m_combos << c;
        return c;
    };
    QHash<int, CodeCombo*> beside;
    beside.insert(5, combo("Combo1", kMajors, 5));
    beside.insert(6, combo("Combo8", kMakers, 6));
    beside.insert(8, combo("Combo2", kUnits, 8));
    beside.insert(20, combo("Combo5", kUnits, 20));
    beside.insert(22, combo("Combo6", kMinors, 22));
    beside.insert(23, combo("Combo7", kStores, 23));
    // salePrice() goes along as a callback because textEdited fires for typing only; a markup put
    // into box 19 by code would not reach the handler below.
    CodeCombo* markups = form::markupCombo(this, box(5), box(19), [this] { salePrice(); });
    maskNumber(markups->lineEdit(), 1, 3);
    markups->lineEdit()->setAlignment(Qt::AlignLeft);
    m_combos << markups;
    beside.insert(19, markups);

    QGridLayout* grid = form::grid(this, kShown, [this](int n) { return box(n); }, beside,
                                   {.boxWidth = 110, .wideBoxWidth = 150, .wide = {1, 2, 6}, .gap = 14, .comboWidth = 90});

    auto* note1 = new QLabel(QStringLiteral("这里的期初数量单位是大包装单位，购进单价指大单位的单位购进价。"), this);
    auto* note2 = new QLabel(QStringLiteral("登录后编号自动加“1”。不重新登录点添加编号为原来的。"), this);
    for (QLabel* l : {note1, note2})
        ui::setRole(l, "tip");

    m_first = named<QPushButton>(this, "Command1", QStringLiteral("添加"));
    m_second = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    m_second->setToolTip(QStringLiteral("添加后如不保存可点取消退出"));
    for (QPushButton* b : {m_first, m_second}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(grid);
    layout->addWidget(note1);
    layout->addWidget(note2);
    layout->addLayout(buttonRow({m_first, m_second}));

    on(m_first, &QPushButton::clicked, [this] { m_entering ? save() : add(); });
    on(m_second, &QPushButton::clicked, [this] { reject(); });
    pinyinFollowsName(this, box(2), box(3), schema::get(QStringLiteral("ypb")).field(QStringLiteral("yppy"))->width);
    on(box(12), &QLineEdit::textEdited, [this] {
        salePrice();
        amounts();
    });
    on(box(10), &QLineEdit::textEdited, [this] {
        amounts();
        saleAmount();
    });
    on(box(19), &QLineEdit::textEdited, [this] { salePrice(); });
    // A typed sale price is taken as it stands, without the markup. It lasts until salePrice()
    // runs again, which an edit of box 12 or 19 causes, and also box 19 gaining the focus.
    on(box(14), &QLineEdit::textEdited, [this] {
        m_sale = boxNumber(box(14));
        saleAmount();
    });
    box(1)->installEventFilter(this);
    box(19)->installEventFilter(this);

    load([this] {
        setEditable(false);
        // With no free code left the warning is shown and box 1 gets no proposal, but the other
        // defaults are still filled in.
        const std::optional<QString> code = nextGoodsCode(Database::shared());
        if (code)
            box(1)->setText(*code);
        else
            Messages::warn(QString::fromUtf8(kGoodsCodesUsedUp), QStringLiteral("提示"));
        fillFromLastGoods();
        box(17)->setText(text::formatDate(Clock::today()));
        box(21)->setText(QStringLiteral("10"));
        box(25)->setText(QStringLiteral("国药准字"));
        for (int n : {10, 11, 12, 13, 14, 15, 24})
            showNumber(box(n), Decimal(), 2);
    });
}

// Takes the descriptive fields and the markup of the last item as a starting point. A text field
// absent from the map gives an empty box; code, quantities and prices are not carried over.
void Csypk::fillFromLastGoods()
{
    const QVariantMap last = lastGoods(Database::shared());
    const QList<std::pair<int, const char*>> from {{2, "ypmc"}, {3, "yppy"}, {4, "ypbm"}, {5, "yplb"}, {6, "cs"},
                                                   {7, "ypgg"}, {8, "ypdw"}, {9, "yphl"}, {18, "kcwz"}};
    for (const auto& [n, field] : from)
        box(n)->setText(last.value(QString::fromLatin1(field)).toString());
    showNumber(box(19), Decimal::fromVariant(last.value(QStringLiteral("jcl"))), 3);
}

void Csypk::setEditable(bool editable)
{
    for (int n = 1; n <= 25; ++n)
        box(n)->setReadOnly(!editable || n == 24);
}

void Csypk::add()
{
    m_entering = true;
    m_first->setText(QStringLiteral("保存"));
    m_second->setText(QStringLiteral("取消"));
    setEditable(true);
    box(1)->setFocus();
}

bool Csypk::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == box(1) && e->type() == QEvent::FocusOut) {
        // Leaving the box, not the window: switching to another window or
        // closing this one is no leaving of the code box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (isVisible() && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            runUnguarded([this] { codeLeft(); });
    }
    else if (watched == box(19) && e->type() == QEvent::FocusIn)
        runUnguarded([this] { salePrice(); });
    return WorkWindow::eventFilter(watched, e);
}

// Warns early about a code already in use and puts the cursor back. checked() tests the code again
// before saving, with goodsCodeBegunBy instead of goodsCodeExists.
void Csypk::codeLeft()
{
    if (!goodsCodeExists(Database::shared(), box(1)->text()))
        return;
    Messages::show(QStringLiteral("库中已有该药品编号，请重新编号！"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
    box(1)->setFocus();
}

// Calls saleAmount() itself, because text set by code raises no textEdited.
void Csypk::setSale(const Decimal& d)
{
    m_sale = d;
    showNumber(box(14), d, 2);
    saleAmount();
}

void Csypk::salePrice()
{
    setSale(boxNumber(box(12)) * boxNumber(box(19)));
}

void Csypk::amounts()
{
    const Decimal amount = boxNumber(box(10)) * boxNumber(box(12));
    showNumber(box(13), amount, 2);
    m_stockValue = amount;
    showNumber(box(24), amount, 2);
}

// Uses m_sale and not the text of box 14, so the rounding of a calculated price does not carry
// into the amount. With 14.26425 shown as 14.26, ten units give 142.64 and not 142.60.
void Csypk::saleAmount()
{
    showNumber(box(15), m_sale * boxNumber(box(10)), 2);
}

bool Csypk::checked()
{
    using form::refuse;
    if (!form::filled({{box(1), "编号不能为空！"}, {box(2), "名称不能为空！"}, {box(3), "助记码不能为空！"}}))
        return false;
    if (boxNumber(box(21)).isZero()) {
        if (!text::trim(box(20)->text()).isEmpty())
            return refuse(QStringLiteral("该商品有小包装单位，其大小包装单位的倍数不能为零"), box(21));
        // Without a small unit the multiple becomes 1 and the result is still false: this press of
        // the button stores nothing, and the next one passes this step.
        box(21)->setText(QStringLiteral("1"));
        return false;
    }
    if (goodsCodeBegunBy(Database::shared(), box(1)->text()))
        return refuse(QStringLiteral("药品编号已经存在，请重新设置！"), box(1));
    return true;
}

// The mode changes only after write() has returned, so an exception from it leaves the form in
// entry with the typed values. After a save the boxes keep their contents, the code included.
void Csypk::save()
{
    if (!checked())
        return;
    write();
    m_entering = false;
    m_first->setText(QStringLiteral("添加"));
    m_second->setText(QStringLiteral("退出"));
    Messages::show(QStringLiteral("该商品信息初始成功！"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("信息提示"));
    setEditable(false);
}

// m_sale and m_stockValue stand in for boxes 14 and 24, which show two places only. The purchase
// price goes into both zjjj and gjdj, and box 10 into ypsl of both maps, so the goods quantity and
// the first batch start equal.
void Csypk::write()
{
    const auto t = [this](int n) { return box(n)->text(); };
    const auto num = [this](int n) { return boxNumber(box(n)).toVariant(); };
    form::addNewGoods(Database::shared(),
                      {{QStringLiteral("ypk"), t(23)}, {QStringLiteral("ypbh"), text::trim(t(1))}, {QStringLiteral("ypmc"), text::trim(t(2))},
                       {QStringLiteral("yppy"), text::trim(t(3))}, {QStringLiteral("ypbm"), t(4)}, {QStringLiteral("yplb"), t(5)},
                       {QStringLiteral("ypxf"), t(22)}, {QStringLiteral("cs"), t(6)}, {QStringLiteral("ypgg"), t(7)},
                       {QStringLiteral("jcl"), num(19)}, {QStringLiteral("ypdw"), t(8)}, {QStringLiteral("xdw"), t(20)},
                       {QStringLiteral("dxbs"), num(21)}, {QStringLiteral("yphl"), t(9)}, {QStringLiteral("ypsl"), num(10)},
                       {QStringLiteral("aqcl"), num(11)}, {QStringLiteral("zjjj"), num(12)}, {QStringLiteral("gjdj"), num(12)},
                       {QStringLiteral("xsj"), m_sale.toVariant()}, {QStringLiteral("kcwz"), t(18)},
                       {QStringLiteral("kcje"), m_stockValue.toVariant()}, {QStringLiteral("pzwh"), t(25)}},
                      QVariantMap {{QStringLiteral("ypsl"), num(10)}, {QStringLiteral("ypyxq"), text::parseDate(t(17))},
                                   {QStringLiteral("ypph"), text::trim(t(16))}});
}

}
