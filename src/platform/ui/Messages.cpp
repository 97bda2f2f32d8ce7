/*
 * Shows message boxes and returns the user's answer. The helpers in Messages end in show(spec),
 * which passes the request to the installed backend or, with none, to a temporary widget backend.
 * The order in answersOf() ties the parts together: it sets the order in which buttons are added,
 * what defaultButton counts, and how a clicked button is turned back into an answer.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBackend* g_backend = nullptr;

QList<MsgAnswer> answersOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    }
    // Reached only by a value outside the enumeration; a non-empty list keeps the index lookups in
    // the callers valid.
    return {MsgAnswer::Ok};
}

MsgAnswer defaultButtonAnswer(const MessageSpec& spec)
{
    const QList<MsgAnswer> answers = answersOf(spec.buttons);
    // defaultButton counts from 1, and a number out of range falls back to the first button. For
    // YesNo, 2 gives index 1, which is No, while 0 or 3 gives Yes.
    const int i = spec.defaultButton >= 1 && spec.defaultButton <= answers.size() ? spec.defaultButton - 1 : 0;
    return answers.at(i);
}

QString captionOf(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return QStringLiteral("确定");
    case MsgAnswer::Cancel: return QStringLiteral("取消");
    case MsgAnswer::Yes: return QStringLiteral("是");
    case MsgAnswer::No: return QStringLiteral("否");
    case MsgAnswer::Retry: return QStringLiteral("重试");
    case MsgAnswer::Abort: return QStringLiteral("中止");
    case MsgAnswer::Ignore: return QStringLiteral("忽略");
    }
    return {};
}

// Roles chosen so that QMessageBox never picks an Escape button on its own:
// only Cancel or No may answer Escape (or the single OK button).
QMessageBox::ButtonRole roleOf(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Cancel: return QMessageBox::RejectRole;
    case MsgAnswer::No: return QMessageBox::NoRole;
    case MsgAnswer::Yes: return QMessageBox::YesRole;
    default: return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
}

MsgAnswer WidgetMessageBackend::show(const MessageSpec& spec)
{
    QMessageBox box(iconOf(spec.icon), spec.title, spec.text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<MsgAnswer> answers = answersOf(spec.buttons);
    QList<QPushButton*> buttons;
    QPushButton* escape = nullptr;
    for (MsgAnswer a : answers) {
        QPushButton* b = box.addButton(captionOf(a), roleOf(a));
        buttons << b;
        // Cancel takes Escape wherever it exists, and No does so only without a Cancel: YesNo
        // escapes to No, YesNoCancel to Cancel. AbortRetryIgnore gets no escape button, so Escape
        // does not close that box.
        if (a == MsgAnswer::Cancel || (a == MsgAnswer::No && !answers.contains(MsgAnswer::Cancel)))
            escape = b;
    }
    if (answers.size() == 1)
        escape = buttons.first();
    const int def = spec.defaultButton >= 1 && spec.defaultButton <= buttons.size() ? spec.defaultButton - 1 : 0;
    box.setDefaultButton(buttons.at(def));
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    // The cast serves only to compare pointers. If the box ended without a button, clickedButton()
    // is null and indexOf() gives -1.
    const int chosen = int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    if (chosen >= 0)
        return answers.at(chosen);
    // With no button recorded, the escape answer counts, or the default answer for a set that has
    // no escape button.
    return escape ? answers.at(buttons.indexOf(escape)) : defaultButtonAnswer(spec);
}

// The saved backend may be null, which stands for the widget boxes; restoring it brings them back.
RecordingMessages::RecordingMessages()
    : m_previous(Messages::backend())
{
    Messages::setBackend(this);
}

RecordingMessages::~RecordingMessages()
{
    // Restores only while this recorder is still the installed one, so a backend set later is not
    // displaced.
    if (Messages::backend() == this)
        Messages::setBackend(m_previous);
}

MsgAnswer RecordingMessages::show(const MessageSpec& spec)
{
    shown << spec;
    // Queued replies go first, in order, and are not checked against the buttons offered. After
    // that the default button answers, so an unscripted askYesNo() gets No and returns false.
    if (!m_replies.isEmpty())
        return m_replies.takeFirst();
    return defaultButtonAnswer(spec);
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const MessageSpec& s : shown)
        out << s.text;
    return out;
}

namespace Messages {

MsgAnswer show(const MessageSpec& spec)
{
    if (g_backend)
        return g_backend->show(spec);
    // The widget backend is created for each call, so g_backend stays null and backend() reports
    // null while real boxes are in use.
    WidgetMessageBackend real;
    return real.show(spec);
}

MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title, int defaultButton)
{
    MessageSpec spec;
    spec.text = text;
    spec.icon = icon;
    spec.buttons = buttons;
    spec.title = title;
    spec.defaultButton = defaultButton;
    return show(spec);
}

void hint(const QString& text)
{
    show(text, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}

void info(const QString& text, const QString& title)
{
    show(text, MsgIcon::Information, MsgButtons::Ok, title);
}

void warn(const QString& text, const QString& title)
{
    show(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

void error(const QString& text, const QString& title)
{
    show(text, MsgIcon::Stop, MsgButtons::Ok, title);
}

bool askYesNo(const QString& text, const QString& title, MsgIcon icon)
{
    // No is the default button and also the Escape answer, so only an explicit Yes returns true.
    return show(text, icon, MsgButtons::YesNo, title, 2) == MsgAnswer::Yes;
}

void setBackend(MessageBackend* b)
{
    g_backend = b;
}

MessageBackend* backend()
{
    return g_backend;
}

}

// Exposes the file's own default-button rule, so a backend defined elsewhere can answer as the
// recorder does.
MsgAnswer Messages::defaultAnswer(const MessageSpec& spec)
{
    return defaultButtonAnswer(spec);
}
