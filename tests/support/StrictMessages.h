#pragma once
// The message backend of every test outside a local RecordingMessages: a box
// nobody expected fails the running test with its text (and answers with its
// default button, so nothing waits for a click).
#include "platform/ui/Messages.h"
#include <QStringList>

namespace testsupport {
class StrictMessages : public MessageBackend {
public:
    MsgAnswer show(const MessageSpec& spec) override;
    QStringList unexpected;
};

// The process-wide instance; the test main installs it before each class.
StrictMessages& strictMessages();
}
