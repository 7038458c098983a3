/*
 * Prints documents through one QPrinter, either on a printer of the system or into a PDF file. The
 * caller's measures are twentieths of a point (1440 to the inch), and they are turned into device
 * pixels and back with the printer's resolution. selectionner sets the target, ouvrir starts a
 * painter on it, dessiner and feuilleSuivante work on that painter, and fermer or abandonner ends
 * it. A non-null painter_ marks a document in progress, which is why it is reset on failure as
 * well as on success. Failures are thrown as ErreurSysteme.
 */
#include "platform/forms/imprimanteqt.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/forms/qtexte.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void panne(const char* quoi) { throw ErreurSysteme(err::Imprimante, {}, quoi); }

QPageLayout::Orientation versQt(Orientation o)
{
    return o == Orientation::Paysage ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

ImprimanteQt::ImprimanteQt() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QString doc = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (doc.isEmpty()) doc = QDir::homePath();
    // The folder is only named here; ouvrir creates it when a PDF document begins.
    dossier_ = std::filesystem::path(doc.toStdString()) / "qon";
    PoliceImprimante p;
    p.nom = "Courier New";
    p.taille = 10;
    initialiser(imprimanteParDefaut(), p);
    try {
        selectionner(nomImprimante());
    } catch (const ErreurSysteme&) {
        // A default printer that cannot be reached: the PDF file until the user chooses.
        initialiser(NomPdf, p);
        selectionner(NomPdf);
    }
    setTaille(10);
}

ImprimanteQt::~ImprimanteQt()
{
    // A document still open is ended while printer_ exists, because an active QPainter must not
    // lose its device.
    if (painter_ && painter_->isActive()) painter_->end();
}

void ImprimanteQt::setDossierPdf(const std::filesystem::path& d)
{
    dossier_ = d;
    // ouvrir prefers fixe_ to the folder, so it has to be emptied for documents to go to files of
    // their own again.
    fixe_.clear();
    choisirImprimante(NomPdf);
}

void ImprimanteQt::setSortiePdf(const std::filesystem::path& f)
{
    fixe_ = f;
    choisirImprimante(NomPdf);
}

std::filesystem::path ImprimanteQt::fichierDocument(const std::filesystem::path& dossier, const std::string& titre,
                                                    const std::string& quand)
{
    // simplified() trims the title and turns each run of blanks, tabs and line ends into one
    // blank. The loop then replaces what a file name cannot hold: "Stock: A/B" becomes "Stock-
    // A-B".
    QString t = QString::fromStdString(cp1252::versUtf8(titre)).simplified();
    for (QChar& c : t)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = '-';
    // The cut at 80 characters can fall just after a blank, hence the second trim.
    t = t.left(80).trimmed();
    if (t.isEmpty()) t = "qon";
    const QString base = t + " " + QString::fromStdString(quand);
    std::filesystem::path p = dossier / (base + ".pdf").toStdString();
    // Two documents with the same title begun in the same second would share a name. The count
    // starts at 2 and stops at the first name that is free.
    for (int k = 2; std::filesystem::exists(p); ++k) p = dossier / (base + QString(" (%1).pdf").arg(k)).toStdString();
    return p;
}

std::vector<std::string> ImprimanteQt::imprimantes() const
{
    std::vector<std::string> r;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) r.push_back(qt::octets(n));
    r.push_back(NomPdf);
    return r;
}

std::string ImprimanteQt::imprimanteParDefaut() const
{
    QString d = QPrinterInfo::defaultPrinterName();
    return d.isEmpty() ? std::string(NomPdf) : qt::octets(d);
}

std::vector<std::string> ImprimanteQt::polices() const
{
    std::vector<std::string> r = {"Courier", "Courier New", "Arial"};
    for (const QString& f : QFontDatabase::families()) {
        std::string o = qt::octets(f);
        // The three names put in first are often installed families too, and must not be listed
        // twice.
        if (std::find(r.begin(), r.end(), o) == r.end()) r.push_back(o);
    }
    return r;
}

bool ImprimanteQt::dialogueImpression()
{
    // The PDF file has nothing to ask, so the dialog counts as accepted.
    if (nomImprimante() == NomPdf) return true;
    QPrintDialog d(printer_.get());
    if (d.exec() != QDialog::Accepted) return false;
    // The dialog has already changed printer_ itself; this passes on the name it left there and
    // keeps the current font.
    initialiser(qt::octets(printer_->printerName()), policeCourante());
    return true;
}

double ImprimanteQt::resolution() const
{
    int r = printer_->resolution();
    // Other methods divide by this value, so a printer that reports none must not give zero.
    return r > 0 ? r : 1200;
}

void ImprimanteQt::dimensionsPage(Orientation o, double& l, double& h) const
{
    // The layout is a copy: asking about the other orientation leaves the printer, and a page
    // being drawn, as they are.
    QPageLayout pl = printer_->pageLayout();
    pl.setOrientation(versQt(o));
    QRectF q = pl.paintRect(QPageLayout::Point);
    // One point is 20 units, so a printable width of 566 points gives 11320.
    l = std::round(q.width() * 20);
    h = std::round(q.height() * 20);
}

double ImprimanteQt::tailleObtenue(const std::string&, double t) const
{
    // A font is drawn at a whole number of pixels, at least one. At 1200 dots per inch, 10 points
    // is 166.67 pixels, rounded to 167, so the size obtained is 10.02.
    double px = std::max(1.0, std::round(t * resolution() / 72.0));
    return px * 72.0 / resolution();
}

// The reference is good until the next call, which may move or drop entries of polices_.
const ImprimanteQt::PoliceQt& ImprimanteQt::policeQt(const PoliceImprimante& p) const
{
    // Metrics belong to the resolution they were taken at: another printer, chosen here or
    // in the print dialog, may have its own.
    if (printer_->resolution() != resolutionPolices_) {
        polices_.clear();
        resolutionPolices_ = printer_->resolution();
    }
    auto i = std::find_if(polices_.begin(), polices_.end(), [&](const PoliceQt& q) { return q.police == p; });
    if (i == polices_.end()) {
        // A document uses a few fonts; a print that keeps changing sizes is bounded.
        if (polices_.size() >= 32) polices_.pop_back();
        QFont f = qt::police(p.nom, p.taille, p.gras);
        f.setItalic(p.italique);
        f.setUnderline(p.souligne);
        // The metrics are taken on the printer, so widths come out in its pixels and not in those
        // of the screen.
        polices_.insert(polices_.begin(), PoliceQt{p, f, QFontMetricsF(f, printer_.get())});
        return polices_.front();
    }
    if (i != polices_.begin()) std::rotate(polices_.begin(), i, i + 1);
    return polices_.front();
}

void ImprimanteQt::mesurer(const PoliceImprimante& p, std::string_view t, double& l, double& h) const
{
    const QFontMetricsF& fm = policeQt(p).metriques;
    // The inverse of the factor in dessiner: at 1200 dots per inch it is 1.2, and a text 500
    // pixels wide measures 600.
    double k = 1440.0 / resolution();
    l = std::round(fm.horizontalAdvance(qt::texte(t)) * k);
    h = std::round(fm.height() * k);
}

void ImprimanteQt::selectionner(const std::string& nom)
{
    // The output cannot be changed under an active painter.
    if (painter_ && painter_->isActive()) panne("document en cours");
    if (nom == NomPdf) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        return;
    }
    printer_->setOutputFormat(QPrinter::NativeFormat);
    // A file name left by an earlier PDF document would send the pages to that file instead of the
    // printer.
    printer_->setOutputFileName(QString());
    printer_->setPrinterName(qt::texte(nom));
    if (!printer_->isValid()) panne("imprimante indisponible");
}

void ImprimanteQt::ouvrir()
{
    if (nomImprimante() == NomPdf) {
        // Errors in creating folders are not thrown here: a file that cannot be written makes
        // begin() fail below.
        std::error_code ec;
        if (!fixe_.empty()) {
            pdf_ = fixe_;
        } else {
            std::filesystem::create_directories(dossier_, ec);
            pdf_ = fichierDocument(dossier_, titreDocument(),
                                   QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss").toStdString());
        }
        std::filesystem::create_directories(pdf_.parent_path(), ec);
        printer_->setOutputFileName(QString::fromStdString(pdf_.string()));
    }
    printer_->setDocName(qt::texte(titreDocument().empty() ? std::string("qon") : titreDocument()));
    // The orientation is set before begin(), so that it holds for the first page.
    printer_->setPageOrientation(versQt(orientation()));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Back to null, so that a later fermer or abandonner has nothing to do.
        painter_.reset();
        panne("impression impossible");
    }
}

void ImprimanteQt::feuilleSuivante()
{
    // A change of orientation applies to pages started after it, so it comes before newPage().
    printer_->setPageOrientation(versQt(orientation()));
    if (!printer_->newPage()) panne("nouvelle page");
}

void ImprimanteQt::dessiner(const Trace& t)
{
    if (!painter_ || !painter_->isActive()) panne("aucun document");
    const double k = resolution() / 1440.0;
    QPainter& p = *painter_;
    QColor c = qt::couleur(t.couleur, Qt::black);
    switch (t.genre) {
    case Trace::Texte: {
        const PoliceQt& q = policeQt(t.police);
        p.setFont(q.font);
        p.setPen(c);
        // Qt places text by its baseline while y1 is the top of the text, so the ascent is added.
        p.drawText(QPointF(t.x1 * k, t.y1 * k + q.metriques.ascent()), qt::texte(t.texte));
        break;
    }
    case Trace::Ligne: {
        QPen pen(c);
        pen.setWidthF(t.epaisseur * k);
        p.setPen(pen);
        p.drawLine(QPointF(t.x1 * k, t.y1 * k), QPointF(t.x2 * k, t.y2 * k));
        break;
    }
    case Trace::Rectangle: {
        QRectF q(QPointF(t.x1 * k, t.y1 * k), QPointF(t.x2 * k, t.y2 * k));
        // A negative fill colour means no fill. The fill goes first, so that the outline is drawn
        // over it.
        if (t.remplissage >= 0) p.fillRect(q, qt::couleur(t.remplissage, Qt::white));
        QPen pen(c);
        pen.setWidthF(t.epaisseur * k);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(q);
        break;
    }
    case Trace::Image: {
        QImageReader r(QString::fromStdString(t.texte));
        // The format is found from the bytes of the file, whatever its extension says.
        r.setDecideFormatFromContent(true);
        QImage img = r.read();
        if (img.isNull()) throw ErreurSysteme(481, t.texte, "image incorrecte");
        p.drawImage(QRectF(QPointF(t.x1 * k, t.y1 * k), QPointF(t.x2 * k, t.y2 * k)), img);
        break;
    }
    }
}

void ImprimanteQt::fermer()
{
    if (!painter_) return;
    // The result is kept and the painter released before any error is thrown, which leaves the
    // object ready for another document.
    bool ok = painter_->end();
    painter_.reset();
    if (!ok || printer_->printerState() == QPrinter::Error) panne("envoi du document");
}

void ImprimanteQt::abandonner()
{
    if (!painter_) return;
    // The job is aborted while the painter is still active, before end() would finish it as a
    // normal document.
    printer_->abort();
    if (painter_->isActive()) painter_->end();
    painter_.reset();
}
