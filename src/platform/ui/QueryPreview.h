#pragma once
// The read-only window that shows what a query gave: its columns under their
// names, nothing editable, closed through its close box or Esc.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>

class QTableWidget;

class QueryPreview : public QDialog {
    Q_OBJECT
public:
    QueryPreview(const QString& caption, const QStringList& columns, const QList<QVariantList>& rows,
                 QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }

    // Puts the rows into a read-only table under the column names; numbers right-aligned.
    static void fill(QTableWidget* table, const QStringList& columns, const QList<QVariantList>& rows);

    // Shows the rows modal and returns when the window is closed.
    static void show(const QString& caption, const QStringList& columns, const QList<QVariantList>& rows,
                     QWidget* parent = nullptr);

private:
    QTableWidget* m_table = nullptr;
};
