/*
 * Builds one row of label and box per field and saves each field by itself as its box is left,
 * through the two record functions that a derived window supplies. m_fields, m_boxes and m_stored
 * share one index; m_stored holds the text last read or written, and a box counts as changed only
 * when it differs from that. The constructor leaves the boxes empty, and loadRecord fills them
 * once the derived window exists.
 */
#include "shell/RecordWindow.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GbkBoxes.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordWindow::RecordWindow(const QString& code, const QString& caption, const QList<Field>& fields, QWidget* parent)
    : WorkWindow(code, caption, parent, QString())
    , m_fields(fields)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(28, 20, 28, 18);
    m_layout->setSpacing(14);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(8);
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        auto* label = new QLabel(f.label, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QByteArray name = QStringLiteral("txt%1").arg(f.name).toUtf8();
        // The array must outlive the call below, which gets a bare pointer into it.
        auto* box = named<QLineEdit>(this, name.constData());
        // No more GBK bytes than its field holds (a Chinese character counts two).
        gbkOnly(box, f.width);
        box->setReadOnly(true);
        // With an average character of 8 pixels, width 32 gives 32 * 8 + 16 = 272, while width 10
        // gives 96 and is raised to 120.
        box->setMinimumWidth(qMax(120, f.width * box->fontMetrics().averageCharWidth() + 16));
        label->setBuddy(box);
        m_grid->addWidget(label, i, 0);
        m_grid->addWidget(box, i, 1);
        m_boxes << box;
        m_stored << QString();
        connect(box, &QLineEdit::editingFinished, this, [this, i] { runUnguarded([&] { leave(i); }); });
    }
    m_layout->addLayout(m_grid);

    m_toggle = named<QPushButton>(this, "Command1", QStringLiteral("修改"));
    auto* exit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    m_toggle->setAutoDefault(false);
    exit->setAutoDefault(false);
    m_layout->addStretch();
    m_layout->addLayout(buttonRow({m_toggle, exit}));
    on(m_toggle, &QPushButton::clicked, [this] { toggle(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

RecordWindow::~RecordWindow()
{
    // Hiding the dialog on destruction moves the focus out of a box; the record
    // behind it is gone by then.
    for (QLineEdit* box : m_boxes)
        disconnect(box, nullptr, this, nullptr);
}

void RecordWindow::loadRecord()
{
    runUnguarded([this] {
        QVariantMap values;
        m_hasRecord = readRecord(values);
        for (int i = 0; i < m_fields.size(); ++i) {
            m_stored[i] = text::trimRight(values.value(m_fields[i].name).toString());
            m_boxes[i]->setText(m_stored[i]);
            m_boxes[i]->setCursorPosition(0);
        }
    });
    // Nothing to edit without the record.
    m_toggle->setEnabled(m_hasRecord);
}

void RecordWindow::toggle()
{
    // The caption is the state: 修改 on the button means the boxes are locked, so this click opens
    // them, and 保存 means the reverse. Nothing is written here.
    m_editing = m_toggle->text() == QStringLiteral("修改");
    m_toggle->setText(m_editing ? QStringLiteral("保存") : QStringLiteral("修改"));
    for (QLineEdit* box : m_boxes)
        box->setReadOnly(!m_editing);
    if (m_editing && !m_boxes.isEmpty())
        m_boxes.front()->setFocus();
}

// An unchanged box writes nothing. A refused write reloads all boxes from the record instead of
// keeping the typed text.
void RecordWindow::leave(int index)
{
    if (!m_hasRecord)
        return;
    const QString value = m_boxes[index]->text();
    if (value == m_stored[index])
        return;
    if (!writeField(m_fields[index].name, value)) {
        loadRecord();
        return;
    }
    m_stored[index] = value;
}

// A box already saved on leaving equals m_stored here, so closing does not write it a second time.
void RecordWindow::done(int result)
{
    // What was typed stays, also when the window closes without leaving the box.
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->text() != m_stored[i])
            runUnguarded([&] { leave(i); });
    WorkWindow::done(result);
}
