/*
 * Runs the dialog that enters one new goods item and passes it to the calling window. The
 * constructor builds 21 numbered line edits, puts combos beside some of them, and prefills them
 * from the next code and the last goods. The boxes are the store of the input: salePrice(),
 * checked(), write() and handBack() read them by number, visible or hidden. Adding runs checked(),
 * write(), handBack() and accept() in that order, while cancelling blanks the exchange variables.
 * m_plain picks the variant and matters wherever markup, duplicates or the first batch are
 * touched.
 */
#include "catalogue/xyp.h"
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
#include "state/ExchangeVariables.h"
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// The form, three boxes to a line.
const QList<form::Box> kShown = {
    {1, "商品编号"}, {2, "商品名称"}, {3, "助记代码"},
    {4, "商品大类"}, {17, "商品小类"}, {19, "商品库别"},
    {5, "商品规格"}, {14, "商品含量"}, {18, "商品别名"},
    {6, "大单位"}, {10, "小单位"}, {11, "单位倍数"},
    {9, "产地厂家"}, {7, "存放位置"}, {13, "安全存量"},
    {12, "购进价"}, {15, "加成率"}, {20, "销售价"},
};

bool empty(const QLineEdit* b)
{
    return text::trim(b->text()).isEmpty();
}
}

Xyp::Xyp(bool plain, QWidget* parent)
    : WorkWindow(plain ? QStringLiteral("xyp1") : QStringLiteral("xyp"), plain ? QStringLiteral("新增商品") : QStringLiteral("新增药品"),
                 parent, QString::fromUtf8(ErrorConvention::kFoundText))
    , m_plain(plain)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The boxes must exist before the masks, combos and grid below, since box() returns null for a
    // number not inserted.
    for (int n = 1; n <= 21; ++n)
        m_boxes.insert(n, named<QLineEdit>(this, QStringLiteral("Text%1").arg(n).toUtf8().constData()));
    // Both windows take a code of 13 digits, as the catalogue's codes are.
    maskDigits(box(1), 13);
    maskNumber(box(11), 5, 2);
    maskNumber(box(13), 6, 2);
    maskNumber(box(12), 5, 2);
    maskNumber(box(15), 2, 3);
    maskNumber(box(20), 6, 2);
    for (int n : {1, 3, 8})
        box(n)->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    // Boxes 8, 16 and 21 have no place in kShown but still carry values: write() and handBack()
    // read the batch number, the date and the approval number from them.
    for (int n : {8, 16, 21})
        box(n)->hide();
    if (m_plain)
        box(15)->hide();

    QHash<int, CodeCombo*> beside;
    // The goods row is written from the boxes, so a combo has to pass its text on to the box it
    // fills. textEdited fires for typing, not for text set by code, and is linked here just for
    // combos created with onEdit true.
    const auto combo = [&](const char* name, const CodeTable& t, int fills, bool onEdit) {
        CodeCombo* c = form::codeCombo(this, name, t, box(fills));
        c->setMinimumWidth(80);
        if (onEdit)
            on(c->lineEdit(), &QLineEdit::textEdited, [this, fills](const QString& typed) { box(fills)->setText(typed); });
        beside.insert(fills, c);
    };
    combo("Combo2", kMajors, 4, true);
    combo("Combo1", kMinors, 17, false);
    combo("Combo3", kUnits, 6, true);
    combo("Combo7", kUnits, 10, true);
    combo("Combo8", kMakers, 9, true);
    combo("Combo6", kPlaces, 7, true);
    combo("Combo5", kStores, 19, false);
    CodeCombo* markups = form::markupCombo(this, box(4), box(15), [this] { salePrice(); });
    markups->lineEdit()->setInputMethodHints(Qt::ImhLatinOnly);
    if (m_plain)
        markups->hide();
    else
        beside.insert(15, markups);

    QGridLayout* grid = form::grid(this, kShown, [this](int n) { return box(n); }, beside,
                                   {.boxWidth = 100, .wideBoxWidth = 140, .wide = {1, 2, 9}, .gap = 12,
                                    .skip = [this](int n) { return m_plain && n == 15; }});
    auto* codeHint = new QLabel(QStringLiteral("编号已自动加“1”"), this);
    auto* priceHint = new QLabel(QStringLiteral("提示:若系统须对进货销额严格管理,在此须录入进价和销售价"), this);
    for (QLabel* l : {codeHint, priceHint})
        l->setStyleSheet(QStringLiteral("color: #a00000;"));

    m_add = named<QPushButton>(this, "Command1", QStringLiteral("添加"));
    m_reset = named<QPushButton>(this, "Command3", QStringLiteral("重置"));
    m_cancel = named<QPushButton>(this, "Command2", QStringLiteral("取消"));
    m_cancel->setToolTip(QStringLiteral("添加后如不保存可点取消退出"));
    for (QPushButton* b : {m_add, m_reset, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(codeHint);
    layout->addLayout(grid);
    layout->addWidget(priceHint);
    layout->addLayout(buttonRow({m_add, m_reset, m_cancel}));

    onGuarded(m_add, &QPushButton::clicked, [this] { add(); });
    onGuarded(m_reset, &QPushButton::clicked, [this] { reset(); });
    on(m_cancel, &QPushButton::clicked, [this] { reject(); });
    if (!m_plain) {
        pinyinFollowsName(this, box(2), box(3), schema::get(QStringLiteral("ypb")).field(QStringLiteral("yppy"))->width);
        // textEdited is not raised by setText(), so the values set in prefill() and reset() do not
        // set off a calculation.
        on(box(12), &QLineEdit::textEdited, [this] { salePrice(); });
        on(box(15), &QLineEdit::textEdited, [this] { salePrice(); });
    }
    for (const form::Box& s : kShown)
        box(s.n)->installEventFilter(this);

    // A failed acquire() skips the prefill and leaves m_use unheld, which exec() takes as the sign
    // not to open.
    load([this] {
        if (!m_use.acquire())
            return;
        prefill();
    });
}

int Xyp::exec()
{
    if (!m_use.held())
        return Rejected;
    return WorkWindow::exec();
}

// Copies six text fields and the safety stock from the last goods; a text field missing from that
// map gives an empty box. With no code left the user is warned and box 1 stays empty.
void Xyp::prefill()
{
    const std::optional<QString> code = nextGoodsCode(Database::shared());
    if (code)
        box(1)->setText(*code);
    else
        Messages::warn(QString::fromUtf8(kGoodsCodesUsedUp), QStringLiteral("提示"));
    const QVariantMap last = lastGoods(Database::shared());
    const QList<std::pair<int, const char*>> from {{2, "ypmc"}, {3, "yppy"}, {4, "yplb"}, {5, "ypgg"}, {6, "ypdw"}, {9, "cs"}};
    for (const auto& [n, field] : from)
        box(n)->setText(last.value(QString::fromLatin1(field)).toString());
    box(13)->setText(Decimal::fromVariant(last.value(QStringLiteral("aqcl"))).toString());
    box(11)->setText(QStringLiteral("10"));
    box(16)->setText(text::formatDate(Clock::today()));
    box(21)->setText(QStringLiteral("国药准字"));
    for (int n : {12, 15, 20})
        box(n)->setText(QStringLiteral("0"));
}

bool Xyp::eventFilter(QObject* watched, QEvent* e)
{
    // A box that keeps the focus after its test sends a leave to the box the
    // focus was going to; that one is not being left by the user.
    // Typing over a box replaces its value, also after a click into it; the sale
    // price is kept so that a computed price can be touched up.
    if (e->type() == QEvent::FocusIn && watched != box(20)) {
        // The selection waits for the next turn of the event loop, because a mouse press that
        // gives the focus goes on to place the cursor and would clear it. Using b as context drops
        // the timer if the box is destroyed, and hasFocus() skips a box already left again.
        if (auto* b = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, b, [b] {
                if (b->hasFocus())
                    b->selectAll();
            });
    }
    if (e->type() == QEvent::FocusOut && isVisible() && !m_returning) {
        if (watched == box(1))
            runUnguarded([this] { codeLeft(); });
        else if (m_plain) {
            for (int n : {2, 5, 14, 9}) {
                if (watched == box(n))
                    runUnguarded([this, n] { duplicateLeft(n); });
            }
        }
    }
    return WorkWindow::eventFilter(watched, e);
}

void Xyp::codeLeft()
{
    if (!goodsCodeExists(Database::shared(), box(1)->text()))
        return;
    Messages::show(QStringLiteral("已有该药品编号，请重新设置！"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
    keepFocus(box(1));
}

// Warns when the goods typed so far already exist. Later boxes widen the comparison: leaving box 2
// asks for the name alone, box 5 for name and specification, box 9 for name, specification,
// content and maker. It is a warning, and checked() does not repeat it.
void Xyp::duplicateLeft(int n)
{
    struct Test {
        int box;
        QList<std::pair<const char*, int>> fields;
        const char* text;
    };
    static const QList<Test> tests {
        {2, {{"ypmc", 2}}, "库中已有该药品名，若需设置不同规格和厂家方可录入否则会重复！"},
        {5, {{"ypmc", 2}, {"ypgg", 5}}, "库中已有该药品名称、规格，若需设置不同含量、厂家方录入否则会重复！"},
        {14, {{"ypmc", 2}, {"ypgg", 5}, {"yphl", 14}}, "库中已有该药品编号、名称、规格、含量，若需设置不同厂家方录入否则会重复！"},
        {9, {{"ypmc", 2}, {"ypgg", 5}, {"yphl", 14}, {"cs", 9}}, "库中已有该药品名称、规格、含量，厂家，您已重复录入了！"},
    };
    for (const Test& t : tests) {
        if (t.box != n)
            continue;
        QStringList where;
        QVariantList binds;
        for (const auto& [field, b] : t.fields) {
            where << QStringLiteral("trim(\"%1\", ' ') = ?").arg(QString::fromLatin1(field));
            // Both sides are trimmed, so a stored name padded with blanks equals the typed one.
            // The values are bound in the same order as their conditions.
            binds << text::trim(box(b)->text());
        }
        const QVariant hit = Database::shared().scalar(
            QStringLiteral("SELECT 1 FROM ypb WHERE %1 LIMIT 1").arg(where.join(QStringLiteral(" AND "))), binds);
        if (hit.isNull())
            return;
        Messages::show(QString::fromUtf8(t.text), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
        keepFocus(box(n));
    }
}

// setFocus() sends the focus events before it returns, so the flag has to be up just for this
// call. Left up, it would switch off the tests in eventFilter().
void Xyp::keepFocus(QLineEdit* b)
{
    m_returning = true;
    b->setFocus();
    m_returning = false;
}

// The markup is a factor, not a percentage: a purchase price of 10 with a markup of 1.2 gives 12,
// and a markup of 0 gives 0. The result overwrites a price typed into box 20 before.
void Xyp::salePrice()
{
    box(20)->setText((boxNumber(box(12)) * boxNumber(box(15))).toString());
}

bool Xyp::checked()
{
    const auto refuse = [](const char* text, QLineEdit* focus) { return form::refuse(QString::fromUtf8(text), focus); };
    if (!form::filled({{box(1), "编号不能为空！"}}))
        return false;
    if (goodsCodeBegunBy(Database::shared(), box(1)->text()))
        return refuse("你录入不是新商品，如是新商品那么你录入商品码有错！", nullptr);
    if (!form::filled({{box(2), "品名不能为空！"}, {box(17), "类别不能为空！"}, {box(3), "拼音不能为空！"}}))
        return false;
    if (boxNumber(box(11)).isZero()) {
        if (!empty(box(10)))
            return refuse("该商品有小包装，其大小包装的倍数不能为零", nullptr);
        box(11)->setText(QStringLiteral("1"));
        return false;
    }
    return true;
}

// The row is written before the hand-back: if write() throws, the exchange variables keep their
// old content and accept() is not reached. Leaving through accept() avoids reject(), which would
// blank them again.
void Xyp::add()
{
    if (!checked())
        return;
    write();
    handBack();
    Messages::show(QStringLiteral("添加新品信息录入成功！"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("信息提示"));
    accept();
}

void Xyp::handBack()
{
    ExchangeVariables& x = exchange();
    const auto t = [this](int n) { return box(n)->text(); };
    x.setText(QStringLiteral("bh"), t(1));
    x.setText(QStringLiteral("mc"), t(2));
    x.setText(QStringLiteral("gg"), t(5));
    x.setText(QStringLiteral("dw"), t(6));
    x.setText(QStringLiteral("ph"), t(8));
    x.setNumber(QStringLiteral("jj"), boxNumber(box(12)));
    x.setDate(QStringLiteral("sj"), text::parseDate(t(16)));
    x.setText(QStringLiteral("hl"), t(14));
    x.setNumber(QStringLiteral("xj"), boxNumber(box(20)));
    x.setText(QStringLiteral("pzh"), t(21));
    if (!m_plain) {
        x.setText(QStringLiteral("bm"), t(18));
        x.setText(QStringLiteral("ccs"), t(9));
    }
}

void Xyp::write()
{
    const auto t = [this](int n) { return box(n)->text(); };
    const auto num = [this](int n) { return boxNumber(box(n)).toVariant(); };
    // In the plain variant the goods get a first batch with quantity 0, its expiry taken from
    // hidden box 16, which prefill() set to today. Otherwise the optional stays empty.
    std::optional<QVariantMap> batch;
    if (m_plain)
        batch = QVariantMap {{QStringLiteral("ypph"), text::trim(t(8))}, {QStringLiteral("ypsl"), 0},
                             {QStringLiteral("ypyxq"), text::parseDate(t(16))}};
    // The one purchase price in box 12 fills both gjdj and zjjj. Code, name and pinyin are
    // trimmed, the other texts go in as typed. The markup is stored as 0 in the plain variant,
    // where box 15 is hidden.
    form::addNewGoods(Database::shared(),
                      {{QStringLiteral("ypbh"), text::trim(t(1))}, {QStringLiteral("ypmc"), text::trim(t(2))},
                       {QStringLiteral("yppy"), text::trim(t(3))}, {QStringLiteral("yplb"), t(4)}, {QStringLiteral("ypxf"), t(17)},
                       {QStringLiteral("ypgg"), t(5)}, {QStringLiteral("ypdw"), t(6)}, {QStringLiteral("xdw"), t(10)},
                       {QStringLiteral("dxbs"), num(11)}, {QStringLiteral("aqcl"), num(13)}, {QStringLiteral("yphl"), t(14)},
                       {QStringLiteral("cs"), t(9)}, {QStringLiteral("kcwz"), t(7)}, {QStringLiteral("ypbm"), t(18)},
                       {QStringLiteral("ypk"), t(19)}, {QStringLiteral("gjdj"), num(12)}, {QStringLiteral("zjjj"), num(12)},
                       {QStringLiteral("jcl"), m_plain ? QVariant(0) : num(15)}, {QStringLiteral("xsj"), num(20)},
                       {QStringLiteral("pzwh"), t(21)}},
                      batch);
}

// Boxes 4, 14, 16 and 21 keep their content, and the numeric boxes get 0 rather than an empty
// text. No new code is fetched, so one has to be typed.
void Xyp::reset()
{
    for (int n : {2, 1, 3, 5, 9, 6, 7, 8, 10, 17, 18, 19})
        box(n)->clear();
    for (int n : {13, 11, 12, 15, 20})
        box(n)->setText(QStringLiteral("0"));
}

// The variables are blanked before the window closes, so a caller reading them afterwards finds no
// goods left from an earlier pick.
void Xyp::reject()
{
    runUnguarded([this] {
        ExchangeVariables& x = exchange();
        QList<const char*> texts {"mc", "bh", "lb", "gg", "dw", "ph", "hl"};
        if (!m_plain)
            texts << "bm" << "ccs";
        for (const char* n : texts)
            x.setText(QString::fromLatin1(n), QString());
        x.setNumber(QStringLiteral("jj"), Decimal());
        x.setNumber(QStringLiteral("xj"), Decimal());
        x.setDate(QStringLiteral("sj"), QDate());
    });
    WorkWindow::reject();
}

}
