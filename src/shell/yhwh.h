#pragma once
// yhwh 用户维护: an operator who proves his password renames himself or
// deletes an operator.
#include "platform/ui/WorkWindow.h"
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Yhwh : public WorkWindow {
    Q_OBJECT
public:
    // Failed password proofs allowed per opening, as at sign-in.
    static constexpr int kAttempts = 3;

    explicit Yhwh(QWidget* parent = nullptr);

private:
    void prove();
    void renameConfirmed();
    void removeOperator();

    QLineEdit* m_actor = nullptr;     // Text4
    QComboBox* m_actorList = nullptr; // Combo3
    QLineEdit* m_password = nullptr;  // Text3
    QLineEdit* m_victim = nullptr;    // Text1
    QComboBox* m_victimList = nullptr; // Combo1
    QLineEdit* m_newName = nullptr;   // Text2
    QPushButton* m_rename = nullptr;  // Command3
    QPushButton* m_remove = nullptr;  // Command4
    std::optional<qint64> m_confirmed; // row of the operator who proved his password
    int m_failures = 0;
};
