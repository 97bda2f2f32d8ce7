#pragma once
// Every message box of the program goes through here, so tests can replace the
// boxes with a recorder that answers scripted replies.
#include <QList>
#include <QString>

enum class MsgIcon { None, Information, Question, Exclamation, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageSpec {
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString title;
    int defaultButton = 1; // 1 = first button, 2 = second ...
};

class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual MsgAnswer show(const MessageSpec& spec) = 0;
};

namespace Messages {
MsgAnswer show(const MessageSpec& spec);
MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title, int defaultButton = 1);
// OK box with title "提示" and no icon.
void hint(const QString& text);
void info(const QString& text, const QString& title = QStringLiteral("提示"));
void warn(const QString& text, const QString& title = QStringLiteral("警告"));
void error(const QString& text, const QString& title = QStringLiteral("错误"));
// Yes/No with No as the default.
bool askYesNo(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question);

// The answer of the box's default button.
MsgAnswer defaultAnswer(const MessageSpec& spec);

// nullptr restores the real message boxes.
void setBackend(MessageBackend* backend);
MessageBackend* backend();
}

// Real boxes (QMessageBox), modal to the active window.
class WidgetMessageBackend : public MessageBackend {
public:
    MsgAnswer show(const MessageSpec& spec) override;
};

// Records every message and answers from a script (default: the box's default button).
class RecordingMessages : public MessageBackend {
public:
    RecordingMessages();  // installs itself
    ~RecordingMessages() override; // restores the previous backend
    MsgAnswer show(const MessageSpec& spec) override;

    void reply(MsgAnswer answer) { m_replies << answer; }
    QList<MessageSpec> shown;
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); m_replies.clear(); }

private:
    QList<MsgAnswer> m_replies;
    MessageBackend* m_previous = nullptr;
};
