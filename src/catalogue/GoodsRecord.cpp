/*
 * Shows one goods row of ypb at a time for viewing, editing and deleting, in an administrator, an
 * operator and a pricing form of the same window. The constructor builds the boxes from one table
 * and binds each to its field through the record binder, which holds the edits until save()
 * commits them or toggle() discards them. Calculated amounts take the same path: setHeld() passes
 * them on as if they had been typed. Use of the table is taken before the first read, exec()
 * refuses to run without it, and done() gives it back. The search box and the move buttons work on
 * the same restricted list of rows, which is read again before a move.
 */
#include "catalogue/GoodsRecord.h"
#include "catalogue/Boxes.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsForm.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/RecordBinder.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// One box of the form. A width of 0 bytes marks a number, which gets a digit mask and uses places;
// any other width marks a text, whose places stay 0. A list without a table is the markup
// drop-down, which the constructor fills in its own way.
struct BoxSpec {
    const char* name;
    const char* field;
    const char* caption;
    int bytes;  // text width, 0 for numbers
    int places; // numbers
    const char* list;
    const CodeTable* table;
    bool admin; // shown only to the administrators (and in the pricing window)
};
// The order here is the order on the form, three boxes to a line. Field names are also the keys of
// m_boxes, and the rules for ypbh, kcje, xsj, jcl, yppy and yplb compare against them, so renaming
// one here means changing those comparisons too.
const BoxSpec kBoxes[] = {
    {"txtYpbh", "ypbh", "商品编号", 13, 0, nullptr, nullptr, false},
    {"txtYpk", "ypk", "商品库别", 10, 0, "Combo7", &kStores, false},
    {"txtYplb", "yplb", "商品大类", 10, 0, "Combo1", &kMajors, false},
    {"txtYpxf", "ypxf", "商品小类", 10, 0, "Combo2", &kMinors, false},
    {"txtYpmc", "ypmc", "商品名称", 20, 0, nullptr, nullptr, false},
    {"txtYpbm", "ypbm", "商品别名", 20, 0, nullptr, nullptr, false},
    {"txtYppy", "yppy", "助记代码", 10, 0, nullptr, nullptr, false},
    {"txtYpgg", "ypgg", "商品规格", 10, 0, nullptr, nullptr, false},
    {"txtYphl", "yphl", "商品含量", 10, 0, nullptr, nullptr, false},
    {"txtYpdw", "ypdw", "大单位", 10, 0, "Combo4", &kUnits, false},
    {"txtXdw", "xdw", "小单位", 10, 0, "Combo5", &kUnits, false},
    {"txtDxbs", "dxbs", "单位倍数", 0, 2, nullptr, nullptr, false},
    {"txtYpsl", "ypsl", "库存总量", 0, 2, nullptr, nullptr, false},
    {"txtGjdj", "gjdj", "平均进价", 0, 2, nullptr, nullptr, true},
    {"txtZjjj", "zjjj", "最近进价", 0, 2, nullptr, nullptr, true},
    {"txtJcl", "jcl", "加成率", 0, 3, "Combo6", nullptr, true},
    {"txtXsj", "xsj", "销售价", 0, 2, nullptr, nullptr, false},
    {"txtKcje", "kcje", "库存金额", 0, 2, nullptr, nullptr, true},
    {"txtAqcl", "aqcl", "安全存量", 0, 2, nullptr, nullptr, false},
    {"txtKcwz", "kcwz", "库存位置", 12, 0, "Combo3", &kPlaces, false},
    {"txtCs", "cs", "生产厂商", 26, 0, nullptr, nullptr, false},
};

QString captionOf(GoodsRecord::Kind k)
{
    // There is no default branch, so a compiler can warn when a new Kind is left out; until it
    // gets its own case, such a kind would take the pricing caption.
    switch (k) {
    case GoodsRecord::Kind::Admin: return QStringLiteral("管理员商品维护");
    case GoodsRecord::Kind::Operator: return QStringLiteral("操作员商品维护");
    case GoodsRecord::Kind::Pricing: break;
    }
    return QStringLiteral("商品定价窗口");
}

QString codeOf(GoodsRecord::Kind k)
{
    switch (k) {
    case GoodsRecord::Kind::Admin: return QStringLiteral("ypgl");
    case GoodsRecord::Kind::Operator: return QStringLiteral("ygypgl");
    case GoodsRecord::Kind::Pricing: break;
    }
    return QStringLiteral("ypdj");
}

// Text boxes take at most their field's GBK bytes.
class ByteLimit : public QObject {
public:
    // The limiter is a child of its box and is deleted with it, so the constructor of the window
    // creates it without keeping a pointer.
    ByteLimit(QLineEdit* box, int bytes)
        : QObject(box)
        , m_bytes(bytes)
    {
        // The width counts GBK bytes, not characters: a field of 10 takes ten Latin letters or
        // five Chinese characters. setText() does not emit textEdited, so the cut does not call
        // this handler again.
        connect(box, &QLineEdit::textEdited, this, [box, bytes](const QString& t) {
            if (text::gbkWidth(t) > bytes)
                box->setText(text::gbkLeft(t, bytes));
        });
    }

private:
    int m_bytes;
};
}

// The widgets are all made and connected before the first row is loaded at the end, because
// showing a row and setEditing() work on the boxes, drop-downs and buttons created here.
GoodsRecord::GoodsRecord(Kind kind, QWidget* parent)
    : BoundRecordWindow(codeOf(kind), captionOf(kind), QStringLiteral("ypb"), parent, QString::fromUtf8(ErrorConvention::kFoundText))
    , m_kind(kind)
    , m_use(kind == Kind::Admin ? TableUse::Mode::Sole : TableUse::Mode::Shared)
{
    ui::setBackgroundPicture(this, QStringLiteral("pic/bg9.gif"));
    m_form = new QGridLayout;
    m_form->setHorizontalSpacing(6);
    m_form->setVerticalSpacing(8);
    int i = 0;
    for (const BoxSpec& s : kBoxes) {
        if (s.admin && kind == Kind::Operator)
            continue;
        const QString field = QString::fromLatin1(s.field);
        auto* b = named<QLineEdit>(this, s.name);
        // The pricing window's sale price takes no minus, as it takes no letter.
        if (s.bytes == 0)
            maskNumber(b, s.places == 3 ? 2 : 9, s.places, !(kind == Kind::Pricing && field == QLatin1String("xsj")));
        else if (field == QLatin1String("ypbh"))
            maskDigits(b, 13);
        else
            new ByteLimit(b, s.bytes);
        // Texts pass -1 as their number of places, since 0 in the table means that they have none.
        binder()->bind(b, field, s.places ? s.places : -1);
        m_boxes.insert(field, b);
        QString caption = QString::fromUtf8(s.caption);
        if (kind == Kind::Operator && field == QLatin1String("yppy"))
            caption = QStringLiteral("商品首拼");
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each caption and box pair takes three grid columns: caption, box and a narrow spacer.
        // With i = 7 the pair starts at row 2, column 3.
        const int row = i / 3, col = (i % 3) * 3;
        m_form->addWidget(label, row, col);
        b->setMinimumWidth(110);
        if (s.list && kind != Kind::Pricing) {
            auto* c = named<CodeCombo>(this, s.list);
            if (s.table) {
                c->bind(Database::shared(), QString::fromLatin1(s.table->table), {QString::fromLatin1(s.table->field)});
                c->setTarget(b);
                // Copied by value, so the quick-add handler does not depend on the loop's
                // reference.
                const CodeTable t = *s.table;
                if (field != QLatin1String("yplb"))
                    c->setQuickAdd([t](const QString& typed) { return codeRow(t, typed); });
            } else {
                // The markup list shows each factor with its category. Unlike the other lists it
                // gets no target box, because the chosen factor goes through setHeld() to be held
                // as a number.
                c->bind(Database::shared(), QStringLiteral("jcl"), {QStringLiteral("jcl"), QStringLiteral("ypzl")}, {70, 60});
                // The category is read from the major class box when the factor is added, not when
                // the window is built, so the new factor is stored under the class shown at that
                // moment.
                c->setQuickAdd([this](const QString& typed) { return markupRow(box(QStringLiteral("yplb"))->text(), typed); },
                               markupRefusal);
                on(c, &CodeCombo::chosen, [this, c](int r) {
                    setHeld(QStringLiteral("jcl"), form::markupOf(c, r));
                    arithmetic(QStringLiteral("jcl"));
                });
            }
            if (s.table) {
                // Choosing copies the value into the box: a held edit like a typed one.
                on(c, &CodeCombo::chosen, [b](int) { Q_EMIT b->textEdited(b->text()); });
            }
            // The drop-down's own work runs under the same unguarded convention as the window's
            // other unguarded handlers.
            c->setRunner([this](const std::function<void()>& f) { runUnguarded(f); });
            c->setMinimumWidth(70);
            m_lists << c;
            auto* pair = new QHBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(b, 3);
            pair->addWidget(c, 2);
            m_form->addLayout(pair, row, col + 1);
        } else {
            m_form->addWidget(b, row, col + 1);
        }
        m_form->setColumnMinimumWidth(col + 2, 12);
        ++i;
    }
    box(QStringLiteral("yppy"))->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);

    NavButtons* nav = makeNavigation({QStringLiteral("Command5"), QStringLiteral("Command7"), QStringLiteral("Command6"),
                                      QStringLiteral("Command4")},
                                     NavButtons::Texts {kind == Kind::Pricing ? QStringLiteral("记录已经在第一条") : QString(),
                                                        QStringLiteral("记录已经在未尾了")});
    nav->firstButton()->setText(QStringLiteral("第一个"));
    nav->previousButton()->setText(QStringLiteral("前一个"));
    nav->nextButton()->setText(QStringLiteral("下一个"));
    nav->lastButton()->setText(QStringLiteral("最后一个"));
    // The restriction reads its box afresh: the rows are read again before each move.
    for (QPushButton* b : {nav->firstButton(), nav->previousButton(), nav->nextButton(), nav->lastButton()})
        on(b, &QPushButton::pressed, [this] { reread(); });

    m_edit = named<QPushButton>(this, "Command3", kind == Kind::Pricing ? QStringLiteral("定价") : QStringLiteral("修改"));
    m_save = named<QPushButton>(this, "Command2", QStringLiteral("保存"));
    m_remove = named<QPushButton>(this, "Command12", QStringLiteral("删除"));
    m_exit = named<QPushButton>(this, "Command13", QStringLiteral("退出"));
    for (QPushButton* b : {m_edit, m_save, m_remove, m_exit}) {
        // A QDialog lets Enter click an auto-default button; without this, Enter in a box could
        // start an edit or a deletion.
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
    }
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(nav);
    m_buttonRow->addStretch();
    for (QPushButton* b : {m_edit, m_save, m_remove, m_exit})
        m_buttonRow->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(m_form);
    if (kind != Kind::Pricing) {
        auto* label = named<QLabel>(this, "Label1", QStringLiteral("请在下面文本框中输入助记代码来查看"));
        auto* search = named<QLineEdit>(this, "Text6");
        search->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
        search->setMaximumWidth(200);
        layout->addWidget(label);
        layout->addWidget(search);
        onGuarded(search, &QLineEdit::textEdited, [this](const QString& t) { searchEdited(t); });
    }
    layout->addLayout(m_buttonRow);

    on(m_edit, &QPushButton::clicked, [this] { toggle(); });
    if (kind == Kind::Admin)
        on(m_save, &QPushButton::clicked, [this] { save(); });
    else
        onGuarded(m_save, &QPushButton::clicked, [this] { save(); });
    onGuarded(m_remove, &QPushButton::clicked, [this] { removeShown(); });
    on(m_exit, &QPushButton::clicked, [this] { accept(); });
    // Only the administrators' form recalculates while typing. The handlers are connected after
    // bind(), and Qt runs slots in the order they were connected; keep that order, since
    // arithmetic() takes its factors from the binder and not from the boxes.
    if (kind == Kind::Admin) {
        for (const char* f : {"ypsl", "gjdj", "jcl"}) {
            const QString field = QString::fromLatin1(f);
            on(box(field), &QLineEdit::textEdited, [this, field] { arithmetic(field); });
        }
    }

    runUnguarded([this] {
        // On failure nothing is read and m_opened stays false, which makes exec() return at once.
        if (!m_use.acquire())
            return;
        m_opened = true;
        reread();
        // An empty table gives -1, meaning no row; toggle() and removeShown() do nothing while the
        // shown row is negative.
        showRow(navigation()->rows().value(0, -1));
        setEditing(false);
    });
}

// A constructor cannot report that the table was not available, so the result is checked here: the
// window is then not run and the caller gets Rejected.
int GoodsRecord::exec()
{
    if (!m_opened)
        return Rejected;
    return BoundRecordWindow::exec();
}

// Ends the use of the table however the dialog is closed, as accept() and reject() both come
// through done(). The operator's form also clears the shared filters of ypb and yphb, which other
// windows would otherwise still find set.
void GoodsRecord::done(int result)
{
    if (m_kind == Kind::Operator) {
        SharedFilters::instance().clear(QStringLiteral("ypb"));
        SharedFilters::instance().clear(QStringLiteral("yphb"));
    }
    m_use.release();
    BoundRecordWindow::done(result);
}

// Reads the binder's value rather than the box's text, which is cut to two or three places, so
// calculations do not build on a rounded figure.
Decimal GoodsRecord::number(const QString& field) const
{
    return Decimal::fromVariant(binder()->shown(field));
}

// Puts a calculated value into a box and holds it as an edit. For 3.33 × 1.155 the box shows two
// places while the signal carries 3.84615. A field without a box in this form is passed over.
void GoodsRecord::setHeld(const QString& field, const Decimal& value)
{
    QLineEdit* b = box(field);
    if (!b)
        return;
    b->setText(value.toString(field == QLatin1String("jcl") ? 3 : 2));
    // The binder holds what the signal carries: the exact value.
    Q_EMIT b->textEdited(value.toString());
}

// Updates what depends on the edited field. With stock 20, cost 10 and markup 1.15, an edited cost
// gives a sale price of 11.50 and a stock amount of 200.00; an edited markup changes only the
// price, an edited stock only the amount. The results do not set off another round, since neither
// xsj nor kcje is connected to this method.
void GoodsRecord::arithmetic(const QString& field)
{
    const Decimal stock = number(QStringLiteral("ypsl")), cost = number(QStringLiteral("gjdj")), markup = number(QStringLiteral("jcl"));
    if (field == QLatin1String("ypsl")) {
        setHeld(QStringLiteral("kcje"), stock * cost);
    } else if (field == QLatin1String("gjdj")) {
        setHeld(QStringLiteral("xsj"), cost * markup);
        setHeld(QStringLiteral("kcje"), cost * stock);
    } else if (field == QLatin1String("jcl")) {
        setHeld(QStringLiteral("xsj"), markup * cost);
    }
}

// Switches the whole form between viewing and editing. Saving is possible only while editing,
// deleting and leaving by the button only while not, so an open edit has to be saved or cancelled
// first.
void GoodsRecord::setEditing(bool editing)
{
    BoundRecordWindow::setEditing(editing);
    m_edit->setText(editing ? QStringLiteral("取消") : (m_kind == Kind::Pricing ? QStringLiteral("定价") : QStringLiteral("修改")));
    m_save->setEnabled(editing);
    m_remove->setEnabled(!editing);
    m_exit->setEnabled(!editing);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // The code and the stock amount stay locked in the administrator and operator forms; there
        // the amount changes only through arithmetic(). The pricing form replaces this rule and
        // opens just the sale price and the stock amount.
        bool open = editing && it.key() != QLatin1String("ypbh") && it.key() != QLatin1String("kcje");
        if (m_kind == Kind::Pricing)
            open = editing && (it.key() == QLatin1String("xsj") || it.key() == QLatin1String("kcje"));
        it.value()->setReadOnly(!open);
    }
    for (CodeCombo* c : m_lists)
        c->setEnabled(editing);
}

// An empty text means that the record is accepted. A small unit of blanks counts as none, so a
// factor of 0 passes with it; with a real small unit the same 0 is refused.
QString GoodsRecord::refusal()
{
    // A small unit needs its factor: documents divide by it.
    if (!text::trim(binder()->shown(QStringLiteral("xdw")).toString()).isEmpty() && number(QStringLiteral("dxbs")).isZero())
        return QStringLiteral("该商品有小包装，其大小包装的倍数不能为零");
    return QString();
}

// One button both starts and cancels an edit. Cancelling drops the held values, including those
// that arithmetic() filled in.
void GoodsRecord::toggle()
{
    if (!editing()) {
        if (shownRow() < 0)
            return;
        setEditing(true);
        return;
    }
    setEditing(false);
    binder()->discard();
    discardMore();
}

bool GoodsRecord::commitAll()
{
    return commitHeld();
}

void GoodsRecord::save()
{
    if (!editing())
        return;
    // When the commit does not go through, the form stays in editing with the entries still held,
    // so the user can correct them or cancel.
    if (!commitAll())
        return;
    setEditing(false);
    showRow(shownRow());
    shownChanged();
    Messages::show(QStringLiteral("更新成功"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}

// Deletes the shown row after a confirmation, provided that it has no stock and no edit is open.
void GoodsRecord::removeShown()
{
    if (editing() || shownRow() < 0)
        return;
    if (!Messages::askYesNo(QStringLiteral("是否确认删除当前记录？"), QStringLiteral("删除记录")))
        return;
    const bool pricing = m_kind == Kind::Pricing;
    const qint64 recno = shownRow();
    Database& db = Database::shared();
    // What counts is the stock stored now, not a figure shown earlier.
    const QVariant stored = db.scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE recno = ?"), {recno});
    // Either figure above zero stops the deletion: a stored 0 with 5 still on screen is refused,
    // and so is the reverse. A stock of zero or below does not stop it.
    if (Decimal::fromVariant(stored) > Decimal() || number(QStringLiteral("ypsl")) > Decimal()) {
        Messages::warn(pricing ? QStringLiteral("该药品仍有库存，不能删除！") : QStringLiteral("该品仍有库存，不能删除！"));
        return;
    }
    // Taken before the row goes, because removeMore() needs the code afterwards and the binder may
    // no longer show it.
    const QString code = text::trim(binder()->shown(QStringLiteral("ypbh")).toString());
    binder()->discard();
    {
        Transaction tx(db);
        // The row shown, not every row that happens to carry its code.
        db.removeOne(QStringLiteral("ypb"), recno);
        // Called before the commit, so the transaction is committed only once both the goods row
        // and whatever belongs to its code have been dealt with.
        removeMore(code);
        tx.commit();
    }
    Messages::show(pricing ? QStringLiteral("该药品信息删除成功,退出后请切换到数据整理窗口对数据进行整理。")
                           : QStringLiteral("该品信息删除成功,退出后请切换到数据整理窗口对数据进行整理。"),
                   MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
    reread();
    // The deleted row must not stay on screen as the current one; with no row shown, the edit and
    // delete buttons have nothing to act on until the user moves to another.
    showRow(-1);
    shownChanged();
}

// Narrows the rows to those whose yppy begins with the typed text and goes to the first of them.
// Text that is empty or longer than 12 characters leaves the earlier restriction in place and does
// not move.
void GoodsRecord::searchEdited(const QString& typed)
{
    const QString t = text::trim(typed);
    const int n = int(t.size());
    if (n < 1 || n > 12)
        return;
    // The restriction is kept and evaluated again later, so it holds a QPointer: should the box be
    // gone by then, its text counts as empty instead of being read through a dangling pointer.
    QPointer<QLineEdit> search = findChild<QLineEdit*>(QStringLiteral("Text6"));
    // The first n initials begin with the box's text as it stands at each move.
    setRestriction([search, n] {
        const QString now = search ? text::trim(search->text()) : QString();
        // The length n is fixed at the last accepted edit while the text is read afresh. After
        // typing AB, n is 2 and ABC matches; once the box is cleared, the next move compares zero
        // characters with an empty text, so any row with a non-null yppy passes again.
        return Predicate::raw(QStringLiteral("substr(substr(yppy, 1, ?), 1, length(?)) = ?"), {n, now, now});
    });
    reread();
    if (navigation()->rows().isEmpty())
        leaveTo(-1);
    else
        navigation()->first();
}

}
