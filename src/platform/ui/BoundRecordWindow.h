#pragma once
// A record window: boxes bound to one row of a table through the change buffer,
// locked until editing starts, with navigation in stored order. Leaving a row
// writes what it holds; a row another copy changed meanwhile is never
// overwritten: the commit fails with the window's conflict text and the edits
// stay held.
#include "platform/db/Predicate.h"
#include "platform/ui/NavButtons.h"
#include "platform/ui/WorkWindow.h"

class RecordBinder;

class BoundRecordWindow : public WorkWindow {
    Q_OBJECT
public:
    BoundRecordWindow(const QString& code, const QString& caption, const QString& table, QWidget* parent = nullptr,
                 const QString& errorText = QString::fromUtf8(ErrorConvention::kDefaultText));

    RecordBinder* binder() const { return m_binder; }
    NavButtons* navigation() const { return m_nav; }
    const QString& table() const { return m_table; }

    // The navigation buttons (first, previous, next, last), named and worded for this window.
    NavButtons* makeNavigation(const QStringList& names, const NavButtons::Texts& texts);

    // Reads the rows the window walks: stored order within `within`.
    void readRows(const Predicate& within = {});
    // Shows a row without writing anything (-1: none).
    void showRow(qint64 recno);
    qint64 shownRow() const;
    // Writes the held edits, then shows the row; false when the edits stay held.
    bool leaveTo(qint64 recno);
    // Writes the held edits; false (after its message) when they stay held.
    bool commitHeld();

    bool editing() const { return m_editing; }
    virtual void setEditing(bool editing);

    void setConflictText(const QString& text) { m_conflictText = text; }
    QString conflictText() const { return m_conflictText; }

protected:
    // A message that refuses the held edits before they are written (empty: none).
    virtual QString refusal() { return QString(); }

private:
    QString m_table;
    RecordBinder* m_binder = nullptr;
    NavButtons* m_nav = nullptr;
    bool m_editing = false;
    QString m_conflictText = QStringLiteral("更新失败");
};
