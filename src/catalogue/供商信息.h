#pragma once
// 供商信息 供应商信息维护: the suppliers one at a time, for correction and
// deletion; edits are held until 保存, 取消 or leaving the row.
#include "platform/ui/BoundRecordWindow.h"
#include <QList>

class QLineEdit;
class QPushButton;

namespace catalogue {

class Gsxx : public BoundRecordWindow {
    Q_OBJECT
public:
    explicit Gsxx(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("供商信息"); }
    void setEditing(bool editing) override;

protected:
    QString refusal() override;

private:
    void toggleEdit();
    void save();
    void removeShown();

    QList<QLineEdit*> m_boxes;
    QPushButton* m_edit = nullptr;   // Command3
    QPushButton* m_save = nullptr;   // Command1
    QPushButton* m_remove = nullptr; // Command8
};

}
