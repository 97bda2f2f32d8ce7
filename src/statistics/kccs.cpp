/*
 * Builds one grid over the rows of ypb in its constructor and offers no action on them. The model
 * gets its columns first, the grid is laid over the model, and the refresh at the end reads the
 * rows.
 */
#include "statistics/kccs.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/ui/DataGrid.h"
#include <QVBoxLayout>

namespace statistics {

Kccs::Kccs(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("库存查询(用于查询该库存尚存各批号库量及进价)"), parent, QString())
{
    m_model = new PagedTableModel(Database::shared(), QStringLiteral("ypb"), this);
    // Pairs of field and heading, in the order shown. A field added here needs its heading beside
    // it, as the loop below takes both from one entry.
    const char* columns[][2] = {
        {"ypk", "库别"},   {"yplb", "大类"},   {"ypxf", "小类"},     {"ypbh", "商品编号"}, {"ypmc", "商品名称"},
        {"yppy", "拼音"},  {"ypbm", "别名"},   {"ypgg", "规格"},     {"yphl", "含量"},     {"ypdw", "单位"},
        {"xdw", "小单位"}, {"dxbs", "倍数"},   {"ypsl", "数量"},     {"jcl", "加成率"},    {"gjdj", "进价"},
        {"xsj", "销售价"}, {"cs", "厂商"},     {"aqcl", "安全存量"}, {"kcwz", "库存位置"}, {"qcsl", "期初数量"},
        {"qcje", "期初金额"}, {"jzsj", "结账时间"}};
    QList<PagedTableModel::Column> list;
    for (const auto& c : columns)
        list.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), false});
    m_model->setColumns(list);
    m_grid = new DataGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_grid);
    resize(1000, 600);

    // No filter set and none lifted: the goods the shared table lets through.
    runUnguarded([this] {
        // Refreshed first, so that the widths are fitted with the rows loaded.
        m_model->refresh();
        m_grid->fitColumns();
    });
}

}
