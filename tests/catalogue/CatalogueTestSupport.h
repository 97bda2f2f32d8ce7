#pragma once
// Shared by the catalogue's tests: finding controls, editing grid cells through
// their editors, a second connection standing for another copy of the program.
#include "data/Install.h"
#include "platform/db/Database.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace cattest {

template <typename T = QWidget>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Opens the cell's editor and types the text over it, leaving the editor open.
inline QLineEdit* typeInCell(QAbstractItemView* grid, int row, int column, const QString& text)
{
    // Editors closed before are deleted later; they must not be found again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex idx = grid->model()->index(row, column);
    grid->setCurrentIndex(idx);
    grid->edit(idx);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible())
            editor = e;
    }
    if (editor) {
        editor->selectAll();
        editor->setText(text);
    }
    return editor;
}

// Opens the cell's editor, types the text over it and presses Enter.
inline bool editCell(QAbstractItemView* grid, int row, int column, const QString& text)
{
    // Editors closed before are deleted later; they must not be found again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex idx = grid->model()->index(row, column);
    grid->setCurrentIndex(idx);
    grid->edit(idx);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible())
            editor = e;
    }
    if (!editor)
        return false;
    editor->selectAll();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

inline QString cell(QAbstractItemView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Another copy of the program on the same data folder.
inline std::unique_ptr<Database> otherCopy(const QString& dir)
{
    auto db = std::make_unique<Database>(QStringLiteral("other-copy"));
    db->open(dir + QString::fromLatin1(data::kDatabaseFile));
    return db;
}

inline QStringList column(Database& db, const QString& table, const QString& field)
{
    QStringList out;
    for (const auto& r : db.rows(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY recno").arg(field, table)))
        out << r.value(field).toString();
    return out;
}

}
