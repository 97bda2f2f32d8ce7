#pragma once
// The editor of one code table: a grid of the table's rows in stored order and
// the button group 添加/编辑/删除/退出. Edits of the current row are held and
// written when the selection leaves the row, when a row is appended and when the
// window closes; 取消 discards them. A row another copy changed meanwhile is
// never overwritten.
#include "platform/ui/WorkWindow.h"
#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>
#include <functional>

class Database;
class QPushButton;
class QTableView;

namespace codetable {

struct Column {
    QString field;
    QString heading;
    int width = 160;
};

struct Config {
    QString code;
    QString caption;
    QString table;
    QList<Column> columns;
    QString errorText;
    // The message that refuses a value typed into a field of a row (recno -1: an
    // appended row); empty: accepted.
    std::function<QString(const QString& field, const QString& value, qint64 recno)> refusal;
};

// One held row: appended and not yet written (recno -1), or a stored row.
class Model : public QAbstractTableModel {
    Q_OBJECT
public:
    Model(Database& db, const Config& config, QObject* parent = nullptr);

    void reload();
    qint64 recnoAt(int row) const { return m_rows.value(row).recno; }
    int rowOfRecno(qint64 recno) const;
    int appendBlank();                 // returns the new row
    void setEditable(bool e) { m_editable = e; }

    // Writes the held edits of `row` (an appended row is inserted). false when
    // another copy changed the row: nothing is written and the edits are dropped.
    bool commit(int row);
    bool pending(int row) const;
    void discard(int row);             // an unwritten appended row disappears
    bool removeRow(int row);           // deletes the stored row; false when it was gone already

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct Row {
        qint64 recno = -1;
        QVariantMap read;    // as read (empty for an appended row)
        QVariantMap changes; // held edits
    };
    Database& m_db;
    Config m_config;
    QList<Row> m_rows;
    bool m_editable = false;
};

}

class CodeTableEditor : public WorkWindow {
    Q_OBJECT
public:
    enum class State { Browse, Adding, Editing };
    CodeTableEditor(const codetable::Config& config, QWidget* parent = nullptr);

    State state() const { return m_state; }
    codetable::Model* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

    static QString conflictText() { return QStringLiteral("该记录已被其他用户修改，您的修改没有保存。"); }
    static QString goneText() { return QStringLiteral("该记录已被其他用户删除。"); }

protected:
    void done(int r) override;

private:
    void first();   // 添加 / 保存
    void second();  // 编辑 / 取消
    void removeCurrent();
    void setState(State s);
    void select(int row);
    int currentRow() const;
    void rowLeft(int row);
    void commitHeld();
    void commitOpenCell();

    codetable::Config m_config;
    codetable::Model* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_second = nullptr;
    State m_state = State::Browse;
    qint64 m_remembered = -1;    // row current at the last 添加 or 编辑 (recno; -1 an appended row)
    int m_rememberedRow = -1;
    bool m_moving = false;
    bool m_closing = false;
};
