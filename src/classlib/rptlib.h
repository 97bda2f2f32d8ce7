#pragma once
// The layout writer: an object model of a banded report layout (bands holding
// fields, texts, lines, boxes and pictures; report variables) that save()
// converts into layout units and writes, record by record, as a layout file
// of the report engine.
#include "platform/report/Layout.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace rptlib {

class itReportFile;

class itcustom {
public:
    virtual ~itcustom();
    bool lrelease = false;

    // Cleans up once; false when that was done already. The owner destroys the object.
    bool release();
    virtual bool cleanup();
    // A fresh file name without folder: the prefix (up to four characters of the
    // user name, "TEMP" when none is given) over a unique name, then "." and the extension.
    static QString tempfile(const std::optional<QString>& tcextension = std::nullopt,
                            const std::optional<QString>& tcusername = std::nullopt);

    // The font the object measures with; empty or size 0: the report file's.
    virtual QString fontName() const { return {}; }
    virtual double fontSize() const { return 0; }

protected:
    virtual void releasemembers() {}
};

class itreportrecord : public itcustom {
public:
    std::optional<report::RecordKind> nobjecttype;
    QString ccomment;
    virtual void createrecord(report::LayoutRecord& torecord, itReportFile& toreport);
};

class itreportobject : public itreportrecord {
public:
    double nvposition = 0, nhposition = 0;
    double nheight = 0, nwidth = 0;
    QString calignment = QStringLiteral("Left");
    int nfloat = 1;
    int nforecolor = -1, nbackcolor = -1;
    bool ltransparent = true;
    bool lprintrepeats = true;
    bool lprintinfirstwholeband = true;
    QString cprintwhen;
    int nprintongroupchange = 0;
    bool lautocenter = true;
    bool lstretch = false, lremovelineifblank = false, lprintonnewpage = false;

    virtual void Init(itReportFile&) {}
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itreportshape : public itreportobject {
public:
    itreportshape() { nobjecttype = report::RecordKind::Line; }
    int npensize = 1;
    int npenpattern = 8;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportLine : public itreportshape {
public:
    bool lvertical = false;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportBox : public itreportshape {
public:
    itReportBox() { nobjecttype = report::RecordKind::Box; nheight = 2.5; }
    int ncurvature = 0;
    bool lstretchtotallest = false;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportImage : public itreportobject {
public:
    itReportImage() { nobjecttype = report::RecordKind::Picture; }
    QString cimagesource;
    bool limagefile = true;
    int nstretch = 0;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportField : public itreportobject {
public:
    itReportField() { nobjecttype = report::RecordKind::Field; }
    QString cexpression;
    QString cpicture;
    QString cdatatype = QStringLiteral("C");
    QString ctotaltype = QStringLiteral("N");
    int nresetongroup = 0;
    bool lresetonpage = false;
    QString cfontname;
    double nfontsize = 0;
    bool lfontbold = false, lfontitalic = false, lfontunderline = false;
    itReportFile* oreport = nullptr;

    void Init(itReportFile& toreport) override;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
    QString fontName() const override { return cfontname; }
    double fontSize() const override { return nfontsize; }

protected:
    void releasemembers() override { oreport = nullptr; }
};

class itReportText : public itReportField {
public:
    itReportText() { nobjecttype = report::RecordKind::Text; }
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportBand : public itreportrecord {
public:
    itReportBand() { nobjecttype = report::RecordKind::Band; }
    ~itReportBand() override;
    QString cbandtype;
    double nheight = 0;
    QString conentry, conexit;
    bool lstartonnewpage = false;
    itReportFile* oreport = nullptr;
    std::vector<std::unique_ptr<itreportobject>> objects;

    void Init(const QString& tcbandtype, itReportFile& toreport);
    // "FIELD", "TEXT", "LINE", "IMAGE" or "BOX", any case; nullptr for another kind.
    itreportobject* additem(const QString& tctype);
    // The objects by vertical, then horizontal position, each rounded to a whole report unit.
    int getreportobjects(std::vector<itreportobject*>& tareturn) const;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;

protected:
    void releasemembers() override;
};

class itReportGroup : public itReportBand {
public:
    QString cexpression;
    bool lresetpage = false, lstartinnewcolumn = false, lprintoneachpage = false;
    double nnewpagewhenlessthan = 0;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportVariable : public itreportrecord {
public:
    itReportVariable() { nobjecttype = report::RecordKind::Variable; }
    QString cname, cvalue, cinitialvalue;
    QString ctotaltype = QStringLiteral("N");
    int nresetongroup = 0;
    bool lresetonpage = false;
    bool lreleaseatend = true;
    void createrecord(report::LayoutRecord& torecord, itReportFile& toreport) override;
};

class itReportFile : public itcustom {
public:
    itReportFile();   // makes the page header, detail and page footer bands
    ~itReportFile() override;

    QString creportfile;
    QString cfontname = QStringLiteral("宋体");
    double nfontsize = 10;
    QString cunits = QStringLiteral("C");
    double nleftmargin = 0;
    int ncolumns = 1;
    double ncolumnspacing = 0;
    bool ltitleband = false, lsummaryband = false;
    bool llandscape = false;
    bool lwholepage = false, lprintcolumns = false, lprivatedatasession = false;

    std::unique_ptr<itReportBand> opageheaderband, odetailband, opagefooterband;
    std::unique_ptr<itReportBand> otitleband, osummaryband;
    std::vector<std::pair<std::unique_ptr<itReportGroup>, std::unique_ptr<itReportGroup>>> groups;
    std::vector<std::unique_ptr<itReportVariable>> variables;

    double nvfactor = 0, nhfactor = 0;
    int nband = 0;
    double nheight = 0, nwidth = 0;

    // "PAGE HEADER", "PAGE FOOTER", "DETAIL", "TITLE", "SUMMARY", "GROUP HEADER",
    // "GROUP FOOTER" (group tnnumber, from 1), any case; nullptr when there is none.
    itReportBand* getreportband(const QString& tcband, int tnnumber = 0);
    void creategroupband();
    itReportVariable* createvariable();
    // False, after the message, without a file name or when the file cannot be written.
    bool save();

    void insertheader();
    void insertband(itReportBand* toband);
    void insertvariable(itReportVariable* tovariable);
    void insertde();
    void inserttrailer();
    report::LayoutRecord createreportrecord() const;
    void insertrecord(report::LayoutRecord& torecord, itcustom* toobject);
    void createreportfile();

    double getvfactor(const itcustom* toobject) const;
    double gethfactor(const itcustom* toobject) const;
    double getvvalue(double tnvalue, const itcustom* toobject) const;
    double gethvalue(double tnvalue, const itcustom* toobject) const;

    QString fontName() const override { return cfontname; }
    double fontSize() const override { return nfontsize; }

    // The records written by the last save, in file order.
    const report::Layout& written() const { return m_layout; }

protected:
    void releasemembers() override;

private:
    report::Layout m_layout;
    double unitsPerReportUnit() const;
};

}
