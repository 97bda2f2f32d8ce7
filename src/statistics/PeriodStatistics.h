#pragma once
// cgtj, cgthtj, tbtj, yhthtj, bstj, bytj: the period statistics windows, one
// class configured by the statistics it runs (StatisticsTables.h). A run sums the
// selected lines, shows the sums, restricts the grid to those lines and appends a
// row to the statistics table; 打印预览 previews the table's rows of the period and
// then empties the table; the export writes the table as a spreadsheet and a
// table copy into a folder the user picks.
#include "platform/ui/WorkWindow.h"
#include "statistics/StatisticsTables.h"

class CodeCombo;
class DataGrid;
class PagedTableModel;
class QLabel;
class QPushButton;

namespace statistics {

class PeriodSelector;

class PeriodStatistics : public WorkWindow {
    Q_OBJECT
public:
    PeriodStatistics(const PeriodKind& kind, QWidget* parent = nullptr);
    const PeriodKind& kind() const { return m_kind; }

protected:
    void done(int result) override;

private:
    void run();
    void print();
    void exportFiles();
    QString boxText(CodeCombo* box) const;

    const PeriodKind& m_kind;
    PeriodSelector* m_period = nullptr;
    CodeCombo* m_storehouse = nullptr;
    CodeCombo* m_category = nullptr;
    CodeCombo* m_department = nullptr;
    QLabel* m_purchase = nullptr;
    QLabel* m_sale = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    PagedTableModel* m_model = nullptr;
    DataGrid* m_grid = nullptr;
};

}
