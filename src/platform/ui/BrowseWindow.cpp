/*
 * Builds a browse window from a BrowseSpec and runs its picking and printing. Clicks or cell moves
 * in the grid put a row's number into the read-only box, and a print button turns that number into
 * a condition for the report preview. The filter in SharedFilters is keyed by table and outlives
 * the window, so it is cleared on opening and, where the spec asks, when a print button loses the
 * focus or the window closes. A confirmed double-click hands fields to the caller.
 */
#include "platform/ui/BrowseWindow.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

// The base class is initialised before m_spec, so code and caption are read before the spec is
// moved away. The rest of the constructor must use m_spec.
BrowseWindow::BrowseWindow(BrowseSpec spec, QWidget* parent)
    : WorkWindow(spec.code, spec.caption, parent)
    , m_spec(std::move(spec))
{
    m_number = named<QLineEdit>(this, "Text1");
    m_number->setReadOnly(true);
    m_number->setMaximumWidth(160);
    auto* top = new QHBoxLayout;
    auto* numberLabel = new QLabel(m_spec.numberLabel, this);
    numberLabel->setObjectName(m_spec.numberLabelName);
    top->addWidget(numberLabel);
    top->addWidget(m_number);
    top->addSpacing(12);
    for (const BrowseSpec::Print& p : m_spec.prints) {
        auto* b = new QPushButton(p.caption, this);
        b->setObjectName(p.name);
        // In a dialog, push buttons are auto-default, and Enter could otherwise set off a print.
        b->setAutoDefault(false);
        top->addWidget(b);
        m_printButtons << b;
        // The lambdas copy p, because the loop's reference is gone by the time a button is
        // clicked.
        if (m_spec.printsGuarded)
            onGuarded(b, &QPushButton::clicked, [this, p] { print(p); });
        else
            on(b, &QPushButton::clicked, [this, p] { print(p); });
        if (p.clearsFilterOnLeave)
            b->installEventFilter(this);
    }
    top->addStretch();
    if (!m_spec.exitName.isEmpty()) {
        auto* exit = new QPushButton(m_spec.exitCaption, this);
        exit->setObjectName(m_spec.exitName);
        exit->setAutoDefault(false);
        top->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }

    auto* hint = new QLabel(m_spec.hint, this);
    hint->setWordWrap(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(m_spec.gridName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_model = new PagedTableModel(Database::shared(), m_spec.table, this);
    m_model->setColumns(m_spec.columns);
    m_grid->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    if (m_spec.frameName.isEmpty()) {
        layout->addLayout(top);
    } else {
        QFrame* frame = sunkenFrame(this, m_spec.frameName.toUtf8().constData());
        top->setContentsMargins(10, 6, 10, 6);
        frame->setLayout(top);
        layout->addWidget(frame);
    }
    layout->addWidget(hint);
    layout->addWidget(m_grid);
    resize(960, 560);
    if (!m_spec.background.isEmpty())
        DocumentWindow::setFrame(this, m_spec.background);

    // The grid and the window carry no error handler of their own.
    on(m_grid, &QTableView::clicked, [this](const QModelIndex& index) { clicked(index); });
    on(m_grid, &QTableView::doubleClicked, [this](const QModelIndex& index) { doubleClicked(index); });
    // This has to come after setModel, which gives the grid a new selection model.
    if (m_spec.numberFollowsColumns > 0)
        on(m_grid->selectionModel(), &QItemSelectionModel::currentChanged,
           [this](const QModelIndex& current, const QModelIndex&) { currentMoved(current); });

    // The filter is cleared before the refresh, so one left behind by an earlier window does not
    // narrow the first view.
    const auto open = [this] {
        SharedFilters::instance().clear(m_spec.table);
        m_model->refresh();
        m_grid->resizeColumnsToContents();
    };
    // openIgnoresErrors wins over openErrorText when both are set. The special error text applies
    // only while loading, and the usual one is put back afterwards.
    if (m_spec.openIgnoresErrors) {
        runIgnoring(open);
    } else if (m_spec.openErrorText.isEmpty()) {
        runUnguarded(open);
    } else {
        const QString usual = errorText();
        setErrorText(m_spec.openErrorText);
        load(open);
        setErrorText(usual);
    }
}

QString BrowseWindow::number() const
{
    return m_number->text();
}

Predicate BrowseWindow::numberIs(const QString& field, const QString& number)
{
    // Both sides are trimmed, so a stored " A01 " matches "A01". The number is bound as a value,
    // but field becomes part of the SQL and must be a plain column name.
    return Predicate::raw(QStringLiteral("trim(\"%1\") = ?").arg(field), {text::trim(number)});
}

Predicate BrowseWindow::printCondition(const QString& number) const
{
    // With Prefix, "12" also picks headers numbered 120 or 1234. With TrimmedEqual it picks 12
    // alone.
    if (m_spec.printMatch == BrowseSpec::Match::Prefix)
        return Predicate::prefix(m_spec.numberField, text::trim(number));
    return numberIs(m_spec.numberField, number);
}

void BrowseWindow::clicked(const QModelIndex& index)
{
    if (!index.isValid() || index.column() != 0)
        return;
    // The number is read by field name, so it does not depend on what column 0 displays.
    m_number->setText(m_model->value(index.row(), m_spec.numberField).toString());
}

void BrowseWindow::currentMoved(const QModelIndex& index)
{
    // With numberFollowsColumns at 2, columns 0 and 1 set the number and column 2 leaves the box
    // as it was.
    if (!index.isValid() || index.column() >= m_spec.numberFollowsColumns)
        return;
    m_number->setText(m_model->value(index.row(), m_spec.numberField).toString());
}

void BrowseWindow::doubleClicked(const QModelIndex& index)
{
    // A pickColumns of 0 turns every double-click away here.
    if (!index.isValid() || index.column() >= m_spec.pickColumns)
        return;
    m_model->setCurrentRow(index.row());
    const bool yes = Messages::askYesNo(m_spec.pickQuestion, QStringLiteral("提示"), MsgIcon::Exclamation);
    if (yes && m_spec.handBack) {
        QVariantMap fields;
        for (const QString& f : m_spec.pickFields)
            fields.insert(f, m_model->value(index.row(), f));
        m_spec.handBack(fields);
    }
    // The window closes after either answer. Only a yes hands the fields over, and it does so
    // before closing, so the caller already has them when the dialog ends.
    accept();
}

// The trimmed number goes to setPrintNumber, the condition and the layout's globals alike, all
// before the preview opens. The message comes only after a preview that succeeded.
void BrowseWindow::print(const BrowseSpec::Print& p)
{
    const QString number = text::trim(m_number->text());
    if (m_spec.setPrintNumber)
        m_spec.setPrintNumber(number);
    const Predicate where = printCondition(number);
    // The narrowing is not undone here. It lasts until the button loses the focus or the window
    // closes, if the spec asks for either, or until another print replaces it.
    if (m_spec.printNarrowsTable) {
        SharedFilters::instance().set(m_spec.table, where);
        m_model->refresh();
    }
    QVariantMap globals;
    if (!m_spec.printVariable.isEmpty())
        globals.insert(m_spec.printVariable, number);
    // A guarded print leaves the telling to the window error handling.
    if (!preview({p.layout, m_spec.table, where, globals, m_spec.printsGuarded})) {
        // The preview said why; "printed" would report a failure as success.
        if (m_spec.printsGuarded)
            throw std::runtime_error("report layout could not be shown");
        return;
    }
    Messages::hint(p.message);
}

bool BrowseWindow::preview(const BrowsePreview& what)
{
    ReportRequest request;
    request.layout = what.layout;
    request.table = what.table;
    request.where = what.where;
    request.globals = what.globals;
    request.throwsOnFailure = what.throwsOnFailure;
    return ReportService::preview(request);
}

void BrowseWindow::clearFilter()
{
    SharedFilters::instance().clear(m_spec.table);
    m_model->refresh();
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A message box or the preview taking the focus is no move to another control.
    if (e->type() == QEvent::FocusOut && m_printButtons.contains(qobject_cast<QPushButton*>(watched))) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            runUnguarded([this] { clearFilter(); });
    }
    return WorkWindow::eventFilter(watched, e);
}

void BrowseWindow::keyPressEvent(QKeyEvent* e)
{
    // QDialog would close on Esc. Returning before the base class sees the key keeps a window
    // without an exit button open.
    if (e->key() == Qt::Key_Escape && m_spec.exitName.isEmpty()) {
        e->ignore();
        return;
    }
    WorkWindow::keyPressEvent(e);
}

// accept() and reject() both end here, so the filter is cleared after a pick as well as after the
// exit button.
void BrowseWindow::done(int result)
{
    if (m_spec.clearFilterOnClose)
        SharedFilters::instance().clear(m_spec.table);
    WorkWindow::done(result);
}

namespace {
// Runs a callback whenever its button gains the focus. The button is its parent and deletes it,
// and returning false lets the button handle the focus event as usual.
class FocusCopy : public QObject {
public:
    FocusCopy(QWidget* button, std::function<void()> copy)
        : QObject(button), m_copy(std::move(copy))
    {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_copy();
        return false;
    }

private:
    std::function<void()> m_copy;
};
}

void copyOnFocus(QWidget* button, std::function<void()> copy)
{
    // No pointer is kept because the button owns the object. Whatever copy refers to must live as
    // long as the button, and a second call for the same button adds a second callback instead of
    // replacing the first.
    new FocusCopy(button, std::move(copy));
}
