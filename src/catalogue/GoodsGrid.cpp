/*
 * Shows the goods table ypb in a grid that starts read-only and is switched to editing and back by
 * one button. The model loads the rows, the grid passes each typed value through refusal(), and
 * accepted edits are written as their cell is left. The save button therefore has only a still
 * open cell to commit, and so does closing the window. Columns come from the caller, so different
 * windows can share this class.
 */
#include "catalogue/GoodsGrid.h"
#include "catalogue/GoodsPlaces.h"
#include "catalogue/CodeTables.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
const char* kSmallUnitFactor = "该商品有小包装单位，其大小包装单位的倍数不能为零";
}

QList<PagedTableModel::Column> goodsColumns(const QList<std::pair<const char*, const char*>>& headingAndField)
{
    QList<PagedTableModel::Column> out;
    for (const auto& [heading, field] : headingAndField)
        out << PagedTableModel::Column {QString::fromUtf8(field), QString::fromUtf8(heading), false};
    return out;
}

GoodsGrid::GoodsGrid(const QString& code, const QString& caption, const QList<PagedTableModel::Column>& columns, QWidget* parent)
    : WorkWindow(code, caption, parent, QString())
{
    m_model = new PagedTableModel(Database::shared(), QStringLiteral("ypb"), this);
    m_model->setColumns(columns);
    // refusal() reads these two fields from the model even when the caller's columns do not show
    // them.
    m_model->setExtraFields({QStringLiteral("xdw"), QStringLiteral("dxbs")});
    m_grid = new DataGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("grdYpb"));
    // The check sees the typed text together with the model's present values for the same row; an
    // empty result means no objection.
    m_grid->setRefusal([this](int row, const QString& field, const QString& typed) { return refusal(*m_model, row, field, typed); });
    m_grid->setMinimumPlaces(goodsPlaces());
    m_grid->fitColumns();

    m_toggle = named<QPushButton>(this, "Command1", QStringLiteral("修改"));
    auto* exit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    for (QPushButton* b : {m_toggle, exit}) {
        // Without this, Enter pressed in the dialog could trigger one of the buttons.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow({m_toggle, exit}));
    resize(980, 640);

    // Neither window carries an error handler of its own.
    on(m_toggle, &QPushButton::clicked, [this] { toggle(); });
    on(exit, &QPushButton::clicked, [this] { reject(); });
    runUnguarded([this] {
        m_model->refresh();
        // An empty table has no row 0 to select. Otherwise the model's current row and the grid's
        // cell are set together so that both start on the first row.
        if (m_model->rowCount() > 0) {
            m_model->setCurrentRow(0);
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        }
    });
}

QString GoodsGrid::refusal(const PagedTableModel& model, int row, const QString& field, const QString& typed)
{
    // This check and the next guard one rule from both sides: a row with a small unit in xdw needs
    // a factor other than zero in dxbs. The order of entry follows from it: to add a small unit,
    // enter the factor first and then the unit; to remove it, blank the unit first and then set
    // the factor to 0.
    if (field == QLatin1String("dxbs") && text::numberFromText(typed) == 0
        && !text::trim(model.value(row, QStringLiteral("xdw")).toString()).isEmpty())
        return QString::fromUtf8(kSmallUnitFactor);
    if (field == QLatin1String("xdw") && !text::trim(typed).isEmpty() && model.value(row, QStringLiteral("dxbs")).toDouble() == 0)
        return QString::fromUtf8(kSmallUnitFactor);
    // A blank factor is let through here explicitly, because isNumberText refuses empty text.
    if (field == QLatin1String("jcl") && !text::trim(typed).isEmpty() && !isNumberText(typed))
        return QString::fromUtf8(kMarkupNotNumber);
    return QString();
}

void GoodsGrid::toggle()
{
    if (!m_editing) {
        m_editing = true;
        m_toggle->setText(QStringLiteral("保存"));
        m_grid->setEditable(true);
        return;
    }
    // Every edit was written when its cell was left; this only ends editing.
    m_grid->commitOpenEdit();
    // Editing is switched off only after the open cell has been committed, while the grid is still
    // editable.
    m_editing = false;
    m_toggle->setText(QStringLiteral("修改"));
    m_grid->setEditable(false);
    Messages::show(QStringLiteral("修改成功"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}

// QDialog leads both accept() and reject() through done(), so the exit button and Escape also pass
// here. The commit has to come before the base call, which ends the dialog.
void GoodsGrid::done(int r)
{
    // A cell still being typed in is written as if it had been left.
    runUnguarded([this] { m_grid->commitOpenEdit(); });
    WorkWindow::done(r);
}

}
