#include "adjustments/AdjustmentWindow.h"
#include "allocation/BatchChoice.h"
#include "app/AppState.h"
#include "app/ExchangeVariables.h"
#include "app/WindowRegistry.h"
#include "catalogue/GoodsLookup.h"
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace adjustments {

namespace {
constexpr int kRows = 14;

// Row boxes are numbered in blocks of 14, one block per column.
const QStringList kBlocks {QStringLiteral("code"),   QStringLiteral("name"),     QStringLiteral("spec"),
                           QStringLiteral("unit"),   QStringLiteral("quantity"), QStringLiteral("content"),
                           QStringLiteral("batch"),  QStringLiteral("factor"),   QStringLiteral("price"),
                           QStringLiteral("sale"),   QStringLiteral("category"), QStringLiteral("amount"),
                           QStringLiteral("saleAmount"), QStringLiteral("goods"), QStringLiteral("switched")};

QString boxName(int row, const QString& key)
{
    if (key == QLatin1String("pick"))
        return QStringLiteral("Command%1").arg(3 + row);
    if (key == QLatin1String("units"))
        return QStringLiteral("Combo%1").arg(2 + row);
    return QStringLiteral("Text%1").arg(10 + kRows * int(kBlocks.indexOf(key)) + row);
}

QList<EntryColumn> columns(bool showsBatch)
{
    const auto text = [](const char* key, bool shown = true, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, shown, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits, int places) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, places, false};
    };
    return {text("code", true, true), text("name"), text("spec"), text("unit"), number("quantity", true, true, 8, 2),
            text("content"), text("batch", showsBatch), number("factor", false, false, 8, 2),
            number("price", false, false, 8, 4), number("sale", false, false, 8, 4), text("category", false),
            number("amount", false, false, 10, 2), number("saleAmount", false, false, 10, 2),
            // The goods item the row was last filled from, by its trimmed code, and
            // whether its prices were divided since.
            text("goods", false), text("switched", false)};
}

// Goods field ← pick value, as the pick-list hands a goods item back.
const QList<QPair<QString, QString>> kPicked {
    {QStringLiteral("ypbh"), QStringLiteral("bh")}, {QStringLiteral("ypmc"), QStringLiteral("mc")},
    {QStringLiteral("ypgg"), QStringLiteral("gg")}, {QStringLiteral("ypdw"), QStringLiteral("dw")},
    {QStringLiteral("yphl"), QStringLiteral("hl")}, {QStringLiteral("gjdj"), QStringLiteral("jj")},
    {QStringLiteral("xsj"), QStringLiteral("jg")},  {QStringLiteral("dxbs"), QStringLiteral("bl")},
    {QStringLiteral("yplb"), QStringLiteral("lb")}};

const char* kNotFound = "无此药品编号！";

}

AdjustmentWindow::AdjustmentWindow(const AdjustmentKind& kind, QWidget* parent)
    : WorkWindow(kind.window, kind.caption, parent)
    , m_kind(kind)
    , m_posting(Database::shared(), kind)
{
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    build();
    connectRows();
    load([this] { loadWindow(); });
}

AdjustmentWindow::~AdjustmentWindow() = default;

QString AdjustmentWindow::number() const
{
    return m_numberBox->text();
}

void AdjustmentWindow::build()
{
    m_rows = std::make_unique<EntryRows>(this, columns(m_kind.showsBatch), QStringList {QStringLiteral("pick")}, kRows, boxName);
    m_rows->addControls(QStringLiteral("units"), [](QWidget* p) { return new QComboBox(p); });

    const auto label = [this](const QString& caption) { return new QLabel(caption, this); };
    const auto box = [this](const char* name, int width, bool readOnly) {
        auto* b = named<QLineEdit>(this, name);
        b->setReadOnly(readOnly);
        b->setFixedWidth(width);
        return b;
    };
    m_numberBox = box("Text1", 110, true);
    m_date = box("Text2", 80, true);
    m_note = box("Text3", 520, false);
    m_clerk = box("Text4", 100, true);
    const auto list = [this](const char* name) {
        auto* c = named<CodeCombo>(this, name);
        c->setEditable(false);
        c->setFixedWidth(110);
        return c;
    };
    m_store = list("Combo1");
    m_keeper = list("Combo2");

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    const QList<QPair<QString, QWidget*>> first {{m_kind.numberLabel(), m_numberBox}, {QStringLiteral("录单日期"), m_date},
                                                 {m_kind.storeLabel(), m_store},       {QStringLiteral("保管员"), m_keeper},
                                                 {QStringLiteral("录入员"), m_clerk}};
    int c = 0;
    for (const auto& [caption, w] : first) {
        header->addWidget(label(caption), 0, c++, Qt::AlignRight);
        header->addWidget(w, 0, c++);
    }
    header->addWidget(label(m_kind.noteLabel()), 1, 0, Qt::AlignRight);
    header->addWidget(m_note, 1, 1, 1, 7, Qt::AlignLeft);
    header->setColumnStretch(c, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    QList<QPair<QString, int>> shown {{QStringLiteral("code"), 118}, {QStringLiteral("name"), 170},
                                      {QStringLiteral("spec"), 86},  {QStringLiteral("unit"), 52},
                                      {QStringLiteral("units"), 76}, {QStringLiteral("quantity"), 96},
                                      {QStringLiteral("content"), 86}};
    QStringList headings {QStringLiteral("扫描材料编号"), QStringLiteral("材料名称"), QStringLiteral("规  格"),
                          QStringLiteral("单 位"),       QStringLiteral("切换"),     QStringLiteral("数 量"),
                          QStringLiteral("含  量")};
    if (m_kind.showsBatch) {
        shown.append({QStringLiteral("batch"), 110});
        headings << QStringLiteral("生产批号");
    }
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* h = label(headings[i]);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, i);
    }
    QStringList units;
    for (const QVariantMap& u : Database::shared().rows(QStringLiteral("SELECT ypdw FROM ypdw ORDER BY recno")))
        units << u.value(QStringLiteral("ypdw")).toString();
    for (EntryRow* r : m_rows->all()) {
        for (int i = 0; i < shown.size(); ++i) {
            QWidget* w = shown[i].first == QLatin1String("units") ? r->control(QStringLiteral("units"))
                                                                  : static_cast<QWidget*>(r->box(shown[i].first));
            w->setFixedSize(shown[i].second, 22);
            grid->addWidget(w, r->number(), i);
        }
        auto* unitList = r->control<QComboBox>(QStringLiteral("units"));
        unitList->addItems(units);
        unitList->setCurrentIndex(-1);
        // The batch is shown for information only.
        r->box(QStringLiteral("batch"))->setEnabled(false);
        EntryButton* pick = r->button(QStringLiteral("pick"));
        pick->setText(QStringLiteral("选择商品"));
        pick->setFixedSize(76, 22);
        grid->addWidget(pick, r->number(), int(shown.size()));
    }
    m_rows->row(1).button(QStringLiteral("pick"))->setToolTip(QStringLiteral("点击后在弹出的窗口选择所要的商品双击可录入该商品信息"));
    grid->setColumnStretch(int(shown.size()) + 1, 1);

    m_save = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    m_save->setToolTip(QStringLiteral("回车的默认键"));
    m_print = named<QPushButton>(this, "Command2", QStringLiteral("打印预览"));
    m_exit = named<QPushButton>(this, "Command3", QStringLiteral("退出"));
    for (QPushButton* b : {m_save, m_print, m_exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(110);
    }
    m_print->setEnabled(false);
    m_exit->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({m_save, m_print, m_exit}));
    layout->addStretch();
}

void AdjustmentWindow::connectRows()
{
    for (EntryRow* r : m_rows->all()) {
        EntryRow& row = *r;
        on(row.box(QStringLiteral("code")), &EntryBox::left, [this, &row] { lookup(row); });
        on(row.box(QStringLiteral("quantity")), &QLineEdit::textEdited, [this, &row] { quantityEdited(row); });
        auto* units = row.control<QComboBox>(QStringLiteral("units"));
        if (row.number() <= m_kind.guardedUnitRows)
            onGuarded(units, &QComboBox::activated, [this, &row] { unitChosen(row); });
        else
            on(units, &QComboBox::activated, [this, &row] { unitChosen(row); });
        onGuarded(row.button(QStringLiteral("pick")), &QPushButton::clicked, [this, &row] { pick(row); });
        onGuarded(row.button(QStringLiteral("pick")), &EntryButton::left, [this] { pickLeft(); });
    }
    if (m_kind.saveGuarded)
        onGuarded(m_save, &QPushButton::clicked, [this] { save(); });
    else
        on(m_save, &QPushButton::clicked, [this] { save(); });
    onGuarded(m_print, &QPushButton::clicked, [this] { print(); });
    on(m_exit, &QPushButton::clicked, [this] { reject(); });
}

void AdjustmentWindow::loadWindow()
{
    const auto declare = [] { exchange().declare({"bh", "mc", "gg", "dw", "hl", "jj", "jg", "bl", "lb", "sl", "ph", "sj"}); };
    if (m_kind.declareIgnoring)
        runIgnoring(declare);
    else
        declare();
    Database& db = Database::shared();
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_store->setCurrentIndex(-1);
    m_keeper->setCurrentIndex(-1);
    m_today = Clock::today();
    m_date->setText(text::formatDate(m_today));
    m_clerk->setText(appState().g_uid);
    m_number = m_posting.openNumber();
    if (m_number) {
        m_numberBox->setText(*m_number);
    } else {
        m_save->setEnabled(false);
        Messages::hint(QString::fromUtf8(::data::kNumbersUsedUp));
    }
}

void AdjustmentWindow::keyPressEvent(QKeyEvent* e)
{
    // Esc is the exit button's, and does nothing while that is disabled.
    if (e->key() == Qt::Key_Escape) {
        if (m_exit->isEnabled())
            m_exit->click();
        e->accept();
        return;
    }
    WorkWindow::keyPressEvent(e);
}

void AdjustmentWindow::done(int result)
{
    if (m_kind.declareIgnoring)
        runIgnoring([this] { clearFilters(); });
    else
        clearFilters();
    WorkWindow::done(result);
}

void AdjustmentWindow::clearFilters()
{
    for (const QString& t : {m_kind.headerTable(), m_kind.lineTable(), QStringLiteral("ypb"), QStringLiteral("yphb")})
        SharedFilters::instance().clear(t);
}

// ---- rows

void AdjustmentWindow::lookup(EntryRow& row)
{
    const QString code = row.text(QStringLiteral("code"));
    if (text::trim(code).isEmpty()) {
        emptyRow(row);
        recompute();
        return;
    }
    if (const auto goods = catalogue::goodsByCode(Database::shared(), code))
        return fill(row, *goods);
    Messages::hint(QString::fromUtf8(kNotFound));
    emptyRow(row);
    row.setText(QStringLiteral("code"), code);
    recompute();
}

// The goods the row holds leave it as it is; other goods take it back to the
// stock unit with quantity and amounts 0.
void AdjustmentWindow::fill(EntryRow& row, const QVariantMap& goods)
{
    const QString code = text::trim(goods.value(QStringLiteral("ypbh")).toString());
    if (row.text(QStringLiteral("goods")) != code) {
        const QString typed = row.text(QStringLiteral("code"));
        emptyRow(row);
        EntryRows::fill(row, goods, catalogue::stockOutFill());
        // The code box keeps the code as typed.
        row.setText(QStringLiteral("code"), text::trim(typed) == code ? typed : code);
        row.setText(QStringLiteral("goods"), code);
        recompute();
    }
    // For information only: the batch that expires first; ph and sj stay as they are.
    if (m_kind.showsBatch) {
        Database& db = Database::shared();
        row.setText(QStringLiteral("batch"), allocation::chooseAmong(allocation::batchCandidates(db, code)).batch);
    }
}

void AdjustmentWindow::emptyRow(EntryRow& row)
{
    m_rows->clear(row);
    row.control<QComboBox>(QStringLiteral("units"))->setCurrentIndex(-1);
}

void AdjustmentWindow::quantityEdited(EntryRow& row)
{
    const Decimal q = row.number(QStringLiteral("quantity"));
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("price")) * q);
    row.setNumber(QStringLiteral("saleAmount"), row.number(QStringLiteral("sale")) * q);
    recompute();
}

void AdjustmentWindow::unitChosen(EntryRow& row)
{
    auto* list = row.control<QComboBox>(QStringLiteral("units"));
    const Decimal factor = row.number(QStringLiteral("factor"));
    if (row.text(QStringLiteral("goods")).isEmpty() || !(factor > Decimal())) {
        Messages::hint(row.text(QStringLiteral("goods")).isEmpty() ? QStringLiteral("本行还没有商品，不能切换单位！")
                                                                   : QStringLiteral("该商品的大小包装单位倍数为零，不能切换单位！"));
        list->setCurrentIndex(-1);
        return;
    }
    row.setText(QStringLiteral("unit"), QString());
    row.setNumber(QStringLiteral("quantity"), Decimal());
    if (row.text(QStringLiteral("switched")).isEmpty()) {
        row.setNumber(QStringLiteral("price"), row.number(QStringLiteral("price")) / factor);
        row.setNumber(QStringLiteral("sale"), row.number(QStringLiteral("sale")) / factor);
        row.setText(QStringLiteral("switched"), QStringLiteral("1"));
    }
    row.setNumber(QStringLiteral("amount"), Decimal());
    row.setNumber(QStringLiteral("saleAmount"), Decimal());
    recompute();
    row.box(QStringLiteral("quantity"))->setFocus();
}

void AdjustmentWindow::recompute()
{
    m_purchaseTotal = m_rows->total(QStringLiteral("amount"));
    m_saleTotal = m_rows->total(QStringLiteral("saleAmount"));
}

void AdjustmentWindow::pick(EntryRow& row)
{
    // Only a confirmed choice leaves a code in the pick values.
    exchange().setText(QStringLiteral("bh"), QString());
    WindowRegistry::instance().open(QStringLiteral("xyck"), this);
    const ExchangeVariables& x = exchange();
    if (!text::trim(x.text(QStringLiteral("bh"))).isEmpty()) {
        QVariantMap goods;
        for (const auto& [field, name] : kPicked)
            goods.insert(field, ExchangeVariables::kindOf(name) == ExchangeVariables::Kind::Number
                                    ? QVariant(x.number(name).toString())
                                    : QVariant(x.text(name)));
        fill(row, goods);
    }
    row.box(QStringLiteral("quantity"))->setFocus();
}

void AdjustmentWindow::pickLeft()
{
    ExchangeVariables& x = exchange();
    for (const auto& [field, name] : kPicked) {
        if (ExchangeVariables::kindOf(name) == ExchangeVariables::Kind::Number)
            x.setNumber(name, Decimal());
        else
            x.setText(name, QString());
    }
}

// ---- posting and printing

void AdjustmentWindow::save()
{
    if (!m_number)
        return;
    AdjustmentHeader h {m_today, m_store->currentText(), m_keeper->currentText(), m_note->text(), m_clerk->text()};
    QList<AdjustmentLine> lines;
    for (EntryRow* r : m_rows->all()) {
        if (r->isFree())
            continue;
        AdjustmentLine l;
        l.row = r->number();
        l.code = r->text(QStringLiteral("code"));
        l.name = r->text(QStringLiteral("name"));
        l.spec = r->text(QStringLiteral("spec"));
        l.content = r->text(QStringLiteral("content"));
        l.category = r->text(QStringLiteral("category"));
        l.unit = r->text(QStringLiteral("unit"));
        l.chosenUnit = r->control<QComboBox>(QStringLiteral("units"))->currentText();
        l.quantity = r->number(QStringLiteral("quantity"));
        l.price = r->number(QStringLiteral("price"));
        l.sale = r->number(QStringLiteral("sale"));
        l.factor = r->number(QStringLiteral("factor"));
        lines << l;
    }
    const auto result = m_posting.post(h, lines);
    if (const auto* refused = std::get_if<Refusal>(&result)) {
        if (refused->row > 0)
            Messages::warn(refused->message);
        else
            Messages::hint(refused->message);
        if (refused->row > 0)
            m_rows->row(refused->row).box(QStringLiteral("code"))->setFocus();
        return;
    }
    const Posted& posted = std::get<Posted>(result);
    if (posted.number != *m_number) {
        Messages::hint(QString::fromUtf8(::data::kNumberMoved).arg(m_kind.word, *m_number, posted.number));
        m_number = posted.number;
        m_numberBox->setText(posted.number);
    }
    Messages::hint(m_kind.posted());
    clearFilters();
    m_save->setEnabled(false);
    m_print->setEnabled(true);
    m_exit->setEnabled(true);
}

void AdjustmentWindow::print()
{
    const QString number = text::trim(m_numberBox->text());
    setPrintValue(m_kind, number);
    ReportRequest r;
    r.layout = m_kind.layout;
    r.table = m_kind.headerTable();
    r.where = Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {number});
    r.globals = {{m_kind.printValue, number}};
    r.throwsOnFailure = true;
    ReportService::preview(r);
    Messages::hint(QString::fromUtf8(kPrinted));
}

}
