#pragma once
// A fresh program folder with its initial data, the shared connection open on
// it and the globals reset; all gone again at the end of the test.
#include "platform/db/Database.h"
#include "state/AppState.h"
#include <QTemporaryDir>
#include <memory>

class RecordingMessages;

class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(const QString& initialPassword = QStringLiteral("888888"));
    ~ProgramFolderFixture();

    QString dir() const;   // with a final '/'
    Database& db() { return Database::shared(); }
    // Counts the program ends asked for (quit paths and the error convention),
    // in place of really ending.
    int endRequests() const { return *m_ends; }

    // Adds an operator with the digest of password and the given permission number.
    qint64 addOperator(const QString& name, const QString& password, qint64 dom);
    // Signs an operator in directly (g_uid, g_dom) without the sign-in window.
    void signInAs(const QString& name);

private:
    QTemporaryDir m_tmp;
    std::shared_ptr<int> m_ends;
};
