/*
 * Keeps the drawing state of a printer and leaves the device work to virtual calls that a back end
 * fills in; one back end here stores everything in memory. Drawing calls go through commencer,
 * which opens a document on first use, then pack the current pen, font or coordinates into a Trace
 * for dessiner. The current position, page number and page orientation are shared by these calls,
 * and finDocument or annulerDocument resets position and page number for the next document.
 */
#include "platform/imprimante.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

// Case and leading spaces are ignored only for the comparison: "  courier new" gives "Liberation
// Mono", while an unmatched name comes back exactly as given, spaces included.
std::string familleLibre(std::string_view nom)
{
    std::string m = cp1252::majuscules(nom);
    size_t i = m.find_first_not_of(' ');
    std::string_view v = i == std::string::npos ? std::string_view{} : std::string_view(m).substr(i);
    if (v.starts_with("COURIER")) return "Liberation Mono";
    if (v.starts_with("ARIAL")) return "Liberation Sans";
    if (v.starts_with("TIMES")) return "Liberation Serif";
    return std::string(nom);
}

// The size is stored as given, without passing through tailleObtenue as setPolice and setTaille
// do.
void Imprimante::initialiser(const std::string& nom, PoliceImprimante p)
{
    nom_ = nom;
    police_ = std::move(p);
}

void Imprimante::choisirImprimante(const std::string& nom)
{
    auto l = imprimantes();
    // The name is checked first, so an unknown printer leaves the document in progress untouched.
    // The document must then end before selectionner, while its own printer is still current.
    if (std::find(l.begin(), l.end(), nom) == l.end())
        throw ErreurSysteme(err::Imprimante, {}, "imprimante inconnue : " + nom);
    if (enCours_) finDocument();
    selectionner(nom);
    nom_ = nom;
}

double Imprimante::largeurPage() const
{
    double l, h;
    // A page in progress keeps the orientation it was opened with, even after setOrientation;
    // without a document the requested one counts.
    dimensionsPage(enCours_ ? orientationPage_ : orientation_, l, h);
    return l;
}

double Imprimante::hauteurPage() const
{
    double l, h;
    dimensionsPage(enCours_ ? orientationPage_ : orientation_, l, h);
    return h;
}

void Imprimante::setPolice(const std::string& nom)
{
    police_.nom = nom;
    // The new font is asked for the size last obtained, not the one first requested, so a size
    // adjusted for one font carries over to the next.
    police_.taille = tailleObtenue(nom, police_.taille);
}

void Imprimante::setTaille(double t)
{
    // The isfinite test also stops NaN, which would pass the comparison with zero.
    if (!std::isfinite(t) || t <= 0) throw ErreurSysteme(380, {}, "taille de police"); // invalid property value
    police_.taille = tailleObtenue(police_.nom, std::min(t, 2160.0));
}

void Imprimante::commencer()
{
    if (enCours_) return;
    orientationPage_ = orientation_;
    // enCours_ is set only once ouvrir returns, so a failed opening leaves no document in progress
    // and the next drawing tries again.
    ouvrir();
    enCours_ = true;
    page_ = 1;
}

// Returns the width of the widest line, each measured without its line end; an empty text is
// measured as one empty line.
double Imprimante::largeurTexte(std::string_view t) const
{
    double l = 0, h = 0, lmax = 0;
    size_t p = 0;
    while (true) {
        size_t e = t.find('\n', p);
        std::string_view ligne = t.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        mesurer(police_, ligne, l, h);
        lmax = std::max(lmax, l);
        if (e == std::string_view::npos) break;
        p = e + 1;
    }
    return lmax;
}

// Binary search on the byte count, relying on a longer start never being narrower. With 120 twips
// per character and a width of 400, "ABCDE" tries 3 (360, fits), then 4 (480, too wide), and
// returns "ABC". The result is a view into t, empty when not even one character fits.
std::string_view Imprimante::debutQuiTient(std::string_view t, double largeur) const
{
    if (largeurTexte(t) <= largeur) return t;
    size_t bas = 0, haut = t.size();
    while (bas < haut) {
        // Rounding up is required: with bas = 0 and haut = 1, rounding down would give m = 0 and
        // never end.
        size_t m = (bas + haut + 1) / 2;
        if (largeurTexte(t.substr(0, m)) <= largeur) bas = m;
        else haut = m - 1;
    }
    return t.substr(0, bas);
}

double Imprimante::hauteurTexte() const
{
    double l = 0, h = 0;
    mesurer(police_, "X", l, h);
    return h;
}

void Imprimante::ligneTexte(std::string_view t, bool finLigne)
{
    double l = 0, h = 0;
    mesurer(police_, t, l, h);
    // Without a document there is no page to leave, and at y = 0 a new page would give no more
    // room. With lines of 230 twips on a page of 16358, 71 lines reach 16330 and the 72nd moves to
    // a new page.
    if (enCours_ && y > 0 && y + h > hauteurPage()) nouvellePage();
    commencer();
    // An empty text leaves no trace but has already opened the document, and still moves y down
    // when it ends a line.
    if (!t.empty()) {
        Trace tr;
        tr.genre = Trace::Texte;
        tr.x1 = x;
        tr.y1 = y;
        tr.x2 = x + l;
        tr.y2 = y + h;
        tr.texte = std::string(t);
        tr.police = police_;
        tr.couleur = couleur_;
        dessiner(tr);
    }
    if (finLigne) {
        x = 0;
        y += h;
    } else {
        x += l;
    }
}

// Calls f for each line, with true when a line feed follows it. "a\nb\n" gives "a" true, "b" true,
// then an empty piece with false.
static void parLignes(std::string_view t, const std::function<void(std::string_view, bool)>& f)
{
    size_t p = 0;
    while (true) {
        size_t e = t.find('\n', p);
        std::string_view l = t.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        f(l, e != std::string_view::npos);
        if (e == std::string_view::npos) break;
        p = e + 1;
    }
}

void Imprimante::imprimer(std::string_view t)
{
    // The flag is ignored because the last piece ends its line too, so "a\n" moves down two lines.
    parLignes(t, [&](std::string_view l, bool) { ligneTexte(l, true); });
}

void Imprimante::imprimerSuite(std::string_view t)
{
    parLignes(t, [&](std::string_view l, bool suite) { ligneTexte(l, suite); });
}

void Imprimante::ligne(double x1, double y1, double x2, double y2)
{
    commencer();
    Trace tr;
    tr.genre = Trace::Ligne;
    tr.x1 = x1; tr.y1 = y1; tr.x2 = x2; tr.y2 = y2;
    tr.couleur = couleur_;
    tr.epaisseur = epaisseur_;
    dessiner(tr);
    // The position moves only after dessiner succeeds.
    x = x2;
    y = y2;
}

void Imprimante::rectangle(double x1, double y1, double x2, double y2, int64_t remplissage)
{
    commencer();
    Trace tr;
    tr.genre = Trace::Rectangle;
    // Back ends receive ordered corners, but the position goes to (x2, y2) as passed: from (500,
    // 300) to (100, 200) the box starts at (100, 200), and so does the next text.
    tr.x1 = std::min(x1, x2); tr.y1 = std::min(y1, y2);
    tr.x2 = std::max(x1, x2); tr.y2 = std::max(y1, y2);
    tr.couleur = couleur_;
    tr.remplissage = remplissage;
    tr.epaisseur = epaisseur_;
    dessiner(tr);
    x = x2;
    y = y2;
}

// The checks run before commencer, so a bad file does not open a document. The picture is decoded
// only when a size is missing, and the current position does not move.
void Imprimante::image(const std::filesystem::path& f, double px, double py, double l, double h)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f, ec))
        throw ErreurSysteme(err::FichierIntrouvable, f.string());
    if (l < 0 || h < 0) {
        QImageReader r(QString::fromStdString(f.string()));
        r.setDecideFormatFromContent(true);
        QImage img = r.read();
        if (img.isNull()) throw ErreurSysteme(481, f.string(), "image incorrecte");
        // Dots per metre times 0.0254 gives dots per inch, with 96 when the file states none. At
        // 96, 300 pixels make 300 * 1440 / 96 = 4500 twips.
        double dx = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96;
        double dy = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96;
        if (l < 0) l = std::round(img.width() * 1440.0 / dx);
        if (h < 0) h = std::round(img.height() * 1440.0 / dy);
    }
    commencer();
    Trace tr;
    tr.genre = Trace::Image;
    tr.x1 = px; tr.y1 = py; tr.x2 = px + l; tr.y2 = py + h;
    tr.texte = f.string();
    dessiner(tr);
}

void Imprimante::nouvellePage()
{
    // With no document in progress this opens the first page, then adds another, so drawing
    // resumes on page 2.
    commencer();
    orientationPage_ = orientation_;
    feuilleSuivante();
    ++page_;
    x = 0;
    y = 0;
}

void Imprimante::finDocument()
{
    if (enCours_) {
        // Cleared before fermer, so if sending fails the next drawing opens a new document.
        enCours_ = false;
        fermer();
    }
    // A title names one document: the next print job, untitled, must not take it.
    titre_.clear();
    page_ = 1;
    x = 0;
    y = 0;
}

void Imprimante::annulerDocument()
{
    if (enCours_) {
        enCours_ = false;
        abandonner();
    }
    titre_.clear();
    page_ = 1;
    x = 0;
    y = 0;
}

// ---- recording back end

ImprimanteEnregistree::ImprimanteEnregistree(std::vector<std::string> imp, std::vector<std::string> pol)
    : imprimantes_(std::move(imp)), polices_(std::move(pol))
{
    PoliceImprimante p;
    p.nom = polices_.empty() ? "Arial" : polices_.front();
    p.taille = 10;
    initialiser(imprimanteParDefaut(), p);
}

void ImprimanteEnregistree::taillesFixes(const std::string& police, std::vector<double> t)
{
    // The ascending order makes tailleObtenue keep the smaller size on a tie: with 8 and 12,
    // asking for 10 gives 8, since 12 is not strictly nearer.
    std::sort(t.begin(), t.end());
    tailles_[police] = std::move(t);
}

bool ImprimanteEnregistree::dialogueImpression()
{
    ++dialogues_;
    return reponseDialogue_;
}

// Both indexes start at 0, and at() throws std::out_of_range past the end.
std::vector<std::string> ImprimanteEnregistree::textes(size_t d, size_t p) const
{
    std::vector<std::string> r;
    for (const auto& t : documents_.at(d).pages.at(p).traces)
        if (t.genre == Trace::Texte) r.push_back(t.texte);
    return r;
}

void ImprimanteEnregistree::verifier() const
{
    if (panne_) throw ErreurSysteme(err::Imprimante);
}

void ImprimanteEnregistree::dimensionsPage(Orientation o, double& l, double& h) const
{
    l = 11426;
    h = 16358;
    if (o == Orientation::Paysage) std::swap(l, h);
}

double ImprimanteEnregistree::tailleObtenue(const std::string& police, double t) const
{
    auto i = tailles_.find(police);
    if (i == tailles_.end() || i->second.empty()) return t;
    double best = i->second.front();
    for (double v : i->second)
        if (std::abs(v - t) < std::abs(best - t)) best = v;
    return best;
}

void ImprimanteEnregistree::mesurer(const PoliceImprimante& p, std::string_view t, double& l, double& h) const
{
    l = std::round(double(t.size()) * p.taille * 20 * 0.6);
    h = std::round(p.taille * 20 * 1.15);
}

void ImprimanteEnregistree::selectionner(const std::string&) { verifier(); }

void ImprimanteEnregistree::ouvrir()
{
    verifier();
    // The title and printer name are copied at opening. The first page is created here, so
    // dessiner can rely on pages.back().
    courant_ = Document{titreDocument(), nomImprimante(), {Page{orientation(), {}}}};
}

void ImprimanteEnregistree::feuilleSuivante()
{
    verifier();
    courant_.pages.push_back(Page{orientation(), {}});
}

void ImprimanteEnregistree::dessiner(const Trace& t)
{
    verifier();
    courant_.pages.back().traces.push_back(t);
}

void ImprimanteEnregistree::fermer()
{
    verifier();
    documents_.push_back(std::move(courant_));
    courant_ = Document{};
}

void ImprimanteEnregistree::abandonner()
{
    // No call to verifier, so a document can still be dropped during a simulated failure.
    ++abandons_;
    courant_ = Document{};
}
