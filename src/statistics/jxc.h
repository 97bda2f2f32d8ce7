#pragma once
// jxc 进销存分类统计窗口 and its twin jxchl 进销存统计: the period list of a
// storehouse and category, the period close of the whole goods table on 确定,
// the spreadsheet of the list and (jxc only) the two report tables with their prints.
#include "platform/ui/WorkWindow.h"
#include <QList>
#include <QVariantList>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace statistics {

class PeriodSelector;

class Jxc : public WorkWindow {
    Q_OBJECT
public:
    enum class Variant { Jxc, Jxchl };
    explicit Jxc(Variant variant, QWidget* parent = nullptr);
    static QString codeName(Variant variant)
    {
        return variant == Variant::Jxc ? QStringLiteral("jxc") : QStringLiteral("jxchl");
    }
    const QList<QVariantList>& cur() const { return m_cur; }

private:
    bool full() const { return m_variant == Variant::Jxc; }
    void run();
    void printList();
    void printSummary();
    void exportSheet();

    Variant m_variant;
    QComboBox* m_store = nullptr;     // Combo1
    QComboBox* m_category = nullptr;  // Combo2
    PeriodSelector* m_period = nullptr;
    QPushButton* m_export = nullptr;  // Command3
    QTableWidget* m_grid = nullptr;   // Grid1
    QList<QVariantList> m_cur;
};

}
