#include "platform/ui/CodeCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

CodeCombo::CodeCombo(QWidget* parent)
    : CodeCombo(Typed, parent)
{
}

// A list is one from the start: a text box made and then dropped is deleted only
// later, and as it goes it takes the focus from the list it passed it on to.
CodeCombo::CodeCombo(Entry kind, QWidget* parent)
    : QComboBox(parent)
{
    if (kind == Typed) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // The typed text must stay as typed: no completion into an entry.
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
    }
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (m_target)
            m_target->setText(entry(row));
        Q_EMIT chosen(row);
    });
}

void CodeCombo::bind(Database& db, const QString& table, const QStringList& fields, const QList<int>& widths)
{
    m_db = &db;
    m_table = table;
    m_fields = fields;
    if (fields.size() > 1) {
        auto* view = new QTableView(this);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setShowGrid(false);
        // The model and the view go in before the widths, because setColumnWidth() has no effect
        // on a column the view does not have yet. Widths of 60 and 100 give a minimum of 160 + 24
        // = 184 pixels.
        setModel(new QStandardItemModel(0, int(fields.size()), this));
        setView(view);
        int total = 0;
        for (int i = 0; i < widths.size(); ++i) {
            view->setColumnWidth(i, widths[i]);
            total += widths[i];
        }
        if (total > 0)
            view->setMinimumWidth(total + 24);
    }
    reload();
}

void CodeCombo::reload()
{
    if (!m_db)
        return;
    const QString typed = currentText();
    QStringList cols;
    for (const QString& f : m_fields)
        cols << schema::quoted(f);
    const auto rows = m_db->rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY recno")
                                     .arg(cols.join(QLatin1Char(',')), schema::quoted(m_table)));
    // Filling an empty combo box selects its first entry, so signals stay blocked until the index
    // is back at -1 and the typed text is restored.
    const QSignalBlocker quiet(this);
    clear();
    auto* multi = qobject_cast<QStandardItemModel*>(model());
    for (const auto& r : rows) {
        // QComboBox's default model is a QStandardItemModel as well, so the cast alone does not
        // tell a multi-column list; the field count does.
        if (multi && m_fields.size() > 1) {
            QList<QStandardItem*> items;
            for (const QString& f : m_fields)
                items << new QStandardItem(r.value(f).toString());
            multi->appendRow(items);
        } else {
            addItem(r.value(m_fields.first()).toString());
        }
    }
    setCurrentIndex(-1);
    setEditText(typed);
}

void CodeCombo::setQuickAdd(RowFor rowFor, Refusal refusal)
{
    m_rowFor = std::move(rowFor);
    m_refusal = std::move(refusal);
    // A typed text that happens to equal an entry is no choice: the combo box
    // would otherwise select and activate that entry when Enter is pressed or
    // the box is left, and copy it into the box beside.
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
}

QString CodeCombo::entry(int row, int column) const
{
    return model()->index(row, column).data().toString();
}

void CodeCombo::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enterPressed())
        return;
    QComboBox::keyPressEvent(e);
}

bool CodeCombo::eventFilter(QObject* watched, QEvent* e)
{
    // Keys go to the focused line edit first; returning true keeps an Enter taken by the quick add
    // from being handled there again.
    if (watched == lineEdit() && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && enterPressed())
            return true;
    }
    return QComboBox::eventFilter(watched, e);
}

// True when the key was taken by the quick add.
bool CodeCombo::enterPressed()
{
    // With the popup open, Enter belongs to the list. The comparison below is exact and uses the
    // first column, so a1 counts as new beside A1.
    if (!m_rowFor || view()->isVisible())
        return false;
    for (int i = 0; i < count(); ++i) {
        if (entry(i) == currentText())
            return false;
    }
    if (m_runner)
        m_runner([this] { quickAdd(); });
    else
        ErrorConvention::unguarded([this] { quickAdd(); });
    return true;
}

void CodeCombo::quickAdd()
{
    const QString typed = currentText();
    // An empty text would only leave a blank entry in the table.
    if (text::trim(typed).isEmpty())
        return;
    if (m_refusal) {
        const QString why = m_refusal(typed);
        if (!why.isEmpty()) {
            Messages::show(why, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
            return;
        }
    }
    // The row is built from the text as typed, outer spaces included; trimming serves only the
    // emptiness test.
    m_db->insert(m_table, m_rowFor(typed));
    reload();
    setEditText(typed);
    Q_EMIT added(typed);
}
