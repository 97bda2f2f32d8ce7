#pragma once
// 供商信息 供应商信息维护: the suppliers one at a time, for correction and
// deletion; edits are held until 保存, 取消 or leaving the row.
#include "platform/ui/WorkWindow.h"
#include <QList>

class NavButtons;
class QLineEdit;
class QPushButton;
class RecordBinder;

namespace catalogue {

class Gsxx : public WorkWindow {
    Q_OBJECT
public:
    explicit Gsxx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("供商信息"); }
    bool editing() const { return m_editing; }

private:
    void reloadRows();
    bool moveTo(qint64 recno);
    // Writes the held edits; false (with its message) when they stay held.
    bool commitHeld();
    void toggleEdit();
    void save();
    void removeShown();
    void setEditing(bool editing);

    QList<QLineEdit*> m_boxes;
    RecordBinder* m_binder = nullptr;
    NavButtons* m_nav = nullptr;
    QPushButton* m_edit = nullptr;   // Command3
    QPushButton* m_save = nullptr;   // Command1
    QPushButton* m_remove = nullptr; // Command8
    bool m_editing = false;
};

}
