/*
 * Turns a report request into a rendered document and passes requests to the installed backend.
 * The real backend builds the document and opens the preview; the recording one stores the request
 * and builds only when told to. build finds and compiles the layout, gathers rows, globals and
 * methods under lower-case names, then renders. Backend pointer and layout folder are shared by
 * the whole process, so a change affects every later request.
 */
#include "platform/ui/ReportService.h"
#include "platform/db/Database.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Messages.h"
#include <QDir>
#include <QFileInfo>

namespace {
PreviewReportBackend g_real;
// Not owned: whoever installs a backend keeps it alive until another is set. Null stands for
// g_real.
ReportBackend* g_backend = nullptr;
QString g_folder;

// Shows why a layout cannot be previewed; false for the caller to return.
bool refuse(const ReportRequest& request, const QString& why)
{
    Messages::show(QStringLiteral("报表“%1”无法预览：%2").arg(request.layout, why), MsgIcon::Stop, MsgButtons::Ok,
                   QStringLiteral("错误"));
    return false;
}
}

namespace ReportService {

bool preview(const ReportRequest& request)
{
    return backend()->preview(request);
}

void setLayoutFolder(const QString& folder)
{
    g_folder = folder;
}

QString layoutFolder()
{
    // The default is worked out at each call, so it follows a change of the working folder.
    return g_folder.isEmpty() ? QDir::current().filePath(QStringLiteral("reports")) : g_folder;
}

QString layoutPath(const QString& name)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    // The trimmed text serves only to reject blank names; the path uses the name as given. "jhzb"
    // gives jhzb.json in the layout folder, while "a/b" and ".." throw.
    bool plain = !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
    for (const QChar c : name)
        plain = plain && !bad.contains(c) && c.unicode() >= 0x20;
    if (!plain)
        throw report::LayoutError(QStringLiteral("报表名“%1”不是有效的文件名").arg(name));
    return QDir(layoutFolder()).filePath(name + QStringLiteral(".json"));
}

report::Document build(const ReportRequest& request, Database& db)
{
    const QString path = layoutPath(request.layout);
    const auto layout = report::compile(report::load(path));
    report::Source source;
    // A list that is present but empty still counts as given: the table is not read. The where
    // condition is not applied to given rows.
    if (request.rows) {
        source.table = request.table.toLower();
        for (const QVariantMap& r : *request.rows) {
            QVariantMap lower;
            // Keys that differ only in case become one, and the later in map order wins: of "Je"
            // and "je", the value of "je" stays.
            for (auto it = r.begin(); it != r.end(); ++it)
                lower.insert(it.key().toLower(), it.value());
            source.rows << lower;
        }
        // Rows of a table the schema knows print with its fields' places, as when the table is read.
        report::describeTable(request.table, source.columns, source.places);
        // Further columns come from the first row alone; a key that appears only in later rows is
        // not added.
        if (!source.rows.isEmpty())
            for (const QString& key : source.rows.first().keys())
                if (!source.columns.contains(key))
                    source.columns << key;
    } else {
        // This assignment replaces the whole source, so globals, methods and the picture folder
        // are filled in afterwards.
        source = report::loadSource(db, *layout, request.table, request.where);
    }
    for (auto it = request.globals.begin(); it != request.globals.end(); ++it) {
        QVariant v = it.value();
        // An object's own keys are lowered too, but only one level deep; maps nested inside it
        // keep theirs.
        if (v.typeId() == QMetaType::QVariantMap) {
            QVariantMap lower;
            const QVariantMap object = v.toMap();
            for (auto p = object.begin(); p != object.end(); ++p)
                lower.insert(p.key().toLower(), p.value());
            v = lower;
        }
        source.globals.insert(it.key().toLower(), v);
    }
    for (auto it = request.methods.begin(); it != request.methods.end(); ++it)
        source.methods.insert(it.key().toLower(), it.value());
    // Pictures named by a layout are looked for beside the program, in its folder only.
    source.pictureFolder = QFileInfo(layoutFolder()).absolutePath();
    return report::render(*layout, source);
}

void setBackend(ReportBackend* backend)
{
    g_backend = backend;
}

ReportBackend* backend()
{
    return g_backend ? g_backend : &g_real;
}

}

bool PreviewReportBackend::preview(const ReportRequest& request)
{
    report::Document doc;
    try {
        doc = ReportService::build(request, Database::shared());
    } catch (const report::LayoutError& e) {
        // Only a LayoutError is caught: a DbError from build reaches the caller whatever this flag
        // says.
        if (request.throwsOnFailure)
            throw;
        return refuse(request, e.message());
    }
    report::preview(doc, request.title.value_or(request.layout));
    return true;
}

// The real backend is remembered as null, its default form. Nested recorders must end in reverse
// order of creation, or the pointer put back would belong to one already destroyed.
RecordingReports::RecordingReports()
    : m_previous(ReportService::backend() == &g_real ? nullptr : ReportService::backend())
{
    ReportService::setBackend(this);
}

RecordingReports::~RecordingReports()
{
    ReportService::setBackend(m_previous);
}

bool RecordingReports::preview(const ReportRequest& request)
{
    // Stored before building, so a failed build leaves a request without a document and the two
    // lists can differ in length.
    requests << request;
    if (!buildDocuments)
        return true;
    try {
        documents << ReportService::build(request, Database::shared());
    } catch (const report::LayoutError& e) {
        if (request.throwsOnFailure)
            throw;
        return refuse(request, e.message());
    }
    return true;
}
