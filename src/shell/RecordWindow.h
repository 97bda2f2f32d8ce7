#pragma once
// The two information windows over a one-row record (关于, 用户信息): one box
// per field beside its label, read-only until 修改; each box writes its field
// when it is left, and 保存 only locks the boxes again.
#include "platform/ui/WorkWindow.h"
#include <QList>
#include <QString>
#include <QVariantMap>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class RecordWindow : public WorkWindow {
    Q_OBJECT
public:
    struct Field {
        QString name;   // field of the record; the box is "txt" + name
        QString label;
        int width = 0;  // GBK bytes the box accepts
    };

    ~RecordWindow() override;
    bool editing() const { return m_editing; }

protected:
    RecordWindow(const QString& code, const QString& caption, const QList<Field>& fields, QWidget* parent);

    // Reads the record (fields by name); false when there is none.
    virtual bool readRecord(QVariantMap& values) = 0;
    // false when the record is gone: the window has said so, and reads it afresh.
    virtual bool writeField(const QString& field, const QString& value) = 0;

    // Fills the boxes from the record; call at the end of the derived constructor.
    void loadRecord();
    QVBoxLayout* outerLayout() const { return m_layout; }
    QGridLayout* fieldGrid() const { return m_grid; }

    void done(int result) override;

private:
    void toggle();
    void leave(int index);

    QList<Field> m_fields;
    QList<QLineEdit*> m_boxes;
    QStringList m_stored;
    QPushButton* m_toggle = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QGridLayout* m_grid = nullptr;
    bool m_editing = false;
    bool m_hasRecord = false;
};
