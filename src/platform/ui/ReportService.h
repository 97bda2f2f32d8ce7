#pragma once
// Previews a named report layout over a table restricted by a condition. The
// preview is modal: preview() returns when the user closes it. Tests install
// RecordingReports in place of the preview window.
#include "platform/db/Predicate.h"
#include "platform/report/Renderer.h"
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class Database;

struct ReportRequest {
    QString layout;              // a layout's name: <layout folder>/<name>.json
    QString table;               // the rows' table, e.g. "jhzb"
    Predicate where;             // no condition: every row
    QVariantMap globals;         // names the layout may use, e.g. {"rkdh", "rk0000000001"}
    std::optional<QList<QVariantMap>> rows; // rows already taken (a grid's): used instead of the table
    // Methods of objects named in globals, by "object.method" (see report::Source).
    QHash<QString, std::function<QVariant(const QVariantList&)>> methods;
    std::optional<QString> title; // of the preview window (may be empty); none: the layout's name
    // For a handler under the window error convention: a layout that cannot be
    // shown throws its report::LayoutError instead of giving its own message.
    bool throwsOnFailure = false;
};

class ReportBackend {
public:
    virtual ~ReportBackend() = default;
    // True when the preview was shown; false when it could not be (its message shown).
    virtual bool preview(const ReportRequest& request) = 0;
};

namespace ReportService {
bool preview(const ReportRequest& request);

// Where named layouts are: by default "reports" in the working folder (the program folder).
void setLayoutFolder(const QString& folder);
QString layoutFolder();
// Throws report::LayoutError for a name that is no plain file name.
QString layoutPath(const QString& name);

// What a preview shows, without showing it. Throws report::LayoutError or DbError.
report::Document build(const ReportRequest& request, Database& db);

// nullptr restores the real preview.
void setBackend(ReportBackend* backend);
ReportBackend* backend();
}

// The real preview window over the shared connection; a missing or unreadable
// layout gives a message and no preview.
class PreviewReportBackend : public ReportBackend {
public:
    bool preview(const ReportRequest& request) override;
};

// Records each request; with buildDocuments set it also builds the pages (over
// the shared connection) so tests can look at them, giving the real messages
// for a missing or broken layout.
class RecordingReports : public ReportBackend {
public:
    RecordingReports();   // installs itself
    ~RecordingReports() override;
    bool preview(const ReportRequest& request) override;

    QList<ReportRequest> requests;
    QList<report::Document> documents;
    bool buildDocuments = false;

private:
    ReportBackend* m_previous = nullptr;
};
