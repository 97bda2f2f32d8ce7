#pragma once
// Controls carry their names as object names, so tests and people find them.
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <utility>

template <class W, class... Args>
W* named(QWidget* parent, const char* objectName, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromUtf8(objectName));
    return w;
}

// The right-aligned row of buttons at the foot of a dialog.
inline QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
