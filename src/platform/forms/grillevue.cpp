/*
 * Paints a `Grille` and turns keys, mouse and scroll bars into changes of its cursor, selection
 * and first visible cell. The grid holds that state; the view caches pixel sizes with their
 * running sums, and the last cursor and scroll position it knows. Changes made by code lead to
 * `synchroniser`, which compares the grid with these known values and raises the leave and enter
 * callbacks. Moves by the user go through `changerCellule`, which raises them itself and records
 * the new cell. Handlers may change the grid, so positions are checked again after them.
 */
#include "platform/forms/grillevue.h"
#include "platform/disposition.h"
#include "platform/forms/qtexte.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// A positive size keeps at least one pixel, because a size of 0 means hidden to the painting and
// to the cursor moves.
int enPixels(int twips) { return twips <= 0 ? 0 : std::max(1, disposition::pixels(twips)); }

// `a` is three times the horizontal choice plus the vertical one: 7 gives 7 / 3 = 2, right, and 7
// % 3 = 1, centred vertically.
Qt::Alignment alignementQt(int a)
{
    Qt::Alignment h = a / 3 == 0 ? Qt::AlignLeft : a / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return h | v;
}

} // namespace

GrilleVue::GrilleVue(Grille& g, QWidget* parent) : QAbstractScrollArea(parent), g_(g)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so `paintEvent` has to fill the whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grille::Observateur o;
    o.change = [this] {
        // Several changes in a row lead to one queued `synchroniser`. The flag is cleared before
        // that call, so that a change made by a handler during it queues another one.
        if (enAttente_) return;
        enAttente_ = true;
        QMetaObject::invokeMethod(this, [this] {
            enAttente_ = false;
            synchroniser();
        }, Qt::QueuedConnection);
    };
    o.deplacement = [this](int r, int c) { deplacementParCode(r, c); };
    o.fin = [this] {
        // A view left over its grid shows nothing more and touches nothing.
        grilleFinie_ = true;
        hide();
        setEnabled(false);
    };
    jeton_ = g_.observer(std::move(o));
    // The starting cell counts as known, so that no enter event is raised for it.
    ligneConnue_ = g_.ligne;
    colonneConnue_ = g_.colonne;
    geometrie();
    visibleConnu_ = g_.versionVisible();
    if (!g_.visible()) setVisible(false);
}

bool GrilleVue::event(QEvent* e)
{
    if (grilleFinie_) {
        switch (e->type()) {
        case QEvent::Paint: case QEvent::KeyPress: case QEvent::KeyRelease:
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: case QEvent::MouseMove: case QEvent::Wheel:
        case QEvent::Resize: case QEvent::FocusIn: case QEvent::FocusOut:
            return true; // nothing of a destroyed grid is painted or handled
        default: break;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool GrilleVue::viewportEvent(QEvent* e)
{
    if (grilleFinie_) return true; // nothing of a destroyed grid is painted or handled
    return QAbstractScrollArea::viewportEvent(e);
}

GrilleVue::~GrilleVue()
{
    // Once the grid has ended, `g_` refers to a destroyed object and must not be called.
    if (!grilleFinie_) g_.oublier(jeton_);
}

QSize GrilleVue::sizeHint() const { return {400, 300}; }

// Capped at the row count, so that the result stays a valid index into `y_`, which has one entry
// more than there are rows.
int GrilleVue::premiereDefilante() const
{
    return std::min(g_.lignesFixes() + g_.lignesGelees(), g_.lignes());
}

int GrilleVue::premiereColonneDefilante() const
{
    return std::min(g_.colonnesFixes() + g_.colonnesGelees(), g_.colonnes());
}

int GrilleVue::largeurPixels(int c) const { return c >= 0 && c < int(w_.size()) ? w_[size_t(c)] : 0; }
int GrilleVue::hauteurPixels(int r) const { return r >= 0 && r < int(h_.size()) ? h_[size_t(r)] : 0; }

// Rebuilds the cached sizes when the shape or the font has changed. True means that `geometrie`,
// and with it `plages`, has already run, which spares `resizeEvent` a second pass.
bool GrilleVue::verifierForme()
{
    if (forme_ == g_.versionForme() && policeConnue_ == g_.police && tailleConnue_ == g_.taillePolice &&
        grasConnu_ == g_.policeGrasse)
        return false;
    geometrie();
    return true;
}

// Computes the pixel sizes and their running sums. Row r covers `y_[r]` up to but not including
// `y_[r + 1]`: heights 20, 0 and 30 give the sums 0, 20, 20, 50. The scrolling, hit-testing and
// painting code depends on these arrays matching the grid, hence the calls to `verifierForme`
// before they are used.
void GrilleVue::geometrie()
{
    forme_ = g_.versionForme();
    policeConnue_ = g_.police;
    tailleConnue_ = g_.taillePolice;
    grasConnu_ = g_.policeGrasse;
    QFont f = qt::police(g_.police, g_.taillePolice, g_.policeGrasse);
    setFont(f);
    QFontMetrics fm(f);
    hauteurDefaut_ = std::max(enPixels(Grille::HauteurDefaut), fm.height() + 3);
    const int n = g_.lignes(), m = g_.colonnes();
    h_.assign(size_t(n), 0);
    y_.assign(size_t(n) + 1, 0);
    for (int r = 0; r < n; ++r) {
        int t = g_.hauteurLigne(r);
        // A negative height stands for the default one, while 0 hides the row.
        h_[size_t(r)] = t < 0 ? hauteurDefaut_ : enPixels(t);
        y_[size_t(r) + 1] = y_[size_t(r)] + h_[size_t(r)];
    }
    w_.assign(size_t(m), 0);
    x_.assign(size_t(m) + 1, 0);
    for (int c = 0; c < m; ++c) {
        int t = g_.largeurColonne(c);
        int px;
        // An automatic column takes the widest line of its texts, measured in the font of its own
        // cell, through all the rows. The 8 pixels added cover the 3-pixel margin that
        // `paintEvent` leaves on both sides, with 2 to spare; a column without text is thus 8
        // wide.
        if (t == Grille::LargeurAuto) {
            px = 0;
            for (int r = 0; r < n; ++r) {
                const auto& cel = g_.cellule(r, c);
                if (cel.texte.empty()) continue;
                QFont fc = f;
                if (cel.gras) fc.setBold(true);
                if (cel.taille > 0) fc.setPointSizeF(cel.taille);
                QFontMetrics m2(fc);
                for (const QString& l : qt::texteAffiche(cel.texte).split(QChar('\n')))
                    px = std::max(px, m2.horizontalAdvance(l));
            }
            px += 8;
        } else {
            px = t < 0 ? enPixels(Grille::LargeurDefaut) : enPixels(t);
        }
        w_[size_t(c)] = px;
        x_[size_t(c) + 1] = x_[size_t(c)] + px;
    }
    // Needs the finished sums, so it comes last.
    plages();
}

// Scroll bar ranges: in rows and columns, so that the last ones can come fully into view.
void GrilleVue::plages()
{
    const int n = g_.lignes(), m = g_.colonnes();
    const int lf = premiereDefilante(), cf = premiereColonneDefilante();
    int64_t dispoH = std::max<int64_t>(0, viewport()->height() - y_[size_t(lf)]);
    int64_t dispoL = std::max<int64_t>(0, viewport()->width() - x_[size_t(cf)]);
    // First column from which the rest fits in `dispo`, or the last column if none does. With five
    // columns of 100 and 250 pixels free, the rest measures 500, 400, 300, then 200 from column 3,
    // so the result is 3.
    auto dernier = [](const std::vector<int64_t>& s, int premier, int nb, int64_t dispo) {
        int t = premier;
        while (t < nb - 1 && s[size_t(nb)] - s[size_t(t)] > dispo) ++t;
        return t;
    };
    // Binary search would do, but the loop stops at once in the common case of a short grid
    // and the sums make each step constant.
    int maxH = lf;
    if (n > lf) {
        int bas = lf, haut = n - 1;
        // The height left below `mid` shrinks as `mid` grows, so halving finds the first row from
        // which the rest fits, or the last row.
        while (bas < haut) {
            int mid = (bas + haut) / 2;
            if (y_[size_t(n)] - y_[size_t(mid)] > dispoH) bas = mid + 1;
            else haut = mid;
        }
        maxH = bas;
    }
    int maxL = m > cf ? dernier(x_, cf, m, dispoL) : cf;
    // A new range may force a bar to another value and so call `scrollContentsBy`. The flag stops
    // it there from writing to the grid and raising `surDefilement`. The first visible row and
    // column are read back from the bars afterwards.
    dansDefilement_ = true;
    verticalScrollBar()->setRange(0, std::max(0, maxH - lf));
    verticalScrollBar()->setPageStep(std::max(1, lignesParPage()));
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, maxL - cf));
    horizontalScrollBar()->setPageStep(std::max(1, m - cf > 0 ? 3 : 1));
    dansDefilement_ = false;
    haut_ = lf + verticalScrollBar()->value();
    gauche_ = cf + horizontalScrollBar()->value();
}

// Counts the rows that fit whole below the fixed and frozen ones, starting at `haut_`. Hidden rows
// don't count, and the result is at least 1 so that a page step still moves when a single row is
// taller than the view.
int GrilleVue::lignesParPage() const
{
    const int lf = premiereDefilante();
    int64_t dispo = viewport()->height() - (y_.empty() ? 0 : y_[size_t(lf)]);
    int n = 0;
    int64_t s = 0;
    for (int r = haut_; r < g_.lignes() && r < int(h_.size()); ++r) {
        s += h_[size_t(r)];
        if (s > dispo) break;
        if (h_[size_t(r)] > 0) ++n;
    }
    return std::max(1, n);
}

// Rows above the scrolled part keep their place; the others are shifted by what has scrolled away.
// With rows of 20, one fixed row and `haut_` 5, row 7 lies at 20 + 140 - 100 = 60. A row scrolled
// out of view gets a position over or above the fixed ones, so callers must rule it out.
int GrilleVue::yLigne(int r) const
{
    const int lf = premiereDefilante();
    if (r < lf) return int(y_[size_t(r)]);
    return int(y_[size_t(lf)] + y_[size_t(r)] - y_[size_t(haut_)]);
}

int GrilleVue::xColonne(int c) const
{
    const int cf = premiereColonneDefilante();
    if (c < cf) return int(x_[size_t(c)]);
    return int(x_[size_t(cf)] + x_[size_t(c)] - x_[size_t(gauche_)]);
}

QRect GrilleVue::rectangleCellule(int r, int c) const
{
    if (r < 0 || c < 0 || r >= int(h_.size()) || c >= int(w_.size())) return {};
    // Scrolled away: `yLigne` would place this row over the fixed band, or above it.
    if (r >= premiereDefilante() && r < haut_) return {};
    if (c >= premiereColonneDefilante() && c < gauche_) return {};
    QRect q(xColonne(c), yLigne(r), w_[size_t(c)], h_[size_t(r)]);
    return q.intersected(viewport()->rect());
}

std::pair<int, int> GrilleVue::celluleEn(QPoint p) const
{
    const int lf = premiereDefilante(), cf = premiereColonneDefilante();
    auto cherche = [](const std::vector<int64_t>& s, int64_t v) {
        // `upper_bound` passes over equal sums, so hidden rows are never hit: with sums 0, 20, 20,
        // 50, the value 19 gives row 0 and 20 gives row 2. A value of 50 or more gives 3, which
        // the range check below refuses.
        auto it = std::upper_bound(s.begin(), s.end(), v);
        return int(it - s.begin()) - 1;
    };
    if (p.x() < 0 || p.y() < 0 || y_.empty() || x_.empty()) return {-1, -1};
    // The reverse of `yLigne`: with rows of 20, one fixed row and `haut_` 5, a point at 60 becomes
    // 60 - 20 + 100 = 140, the top of row 7.
    int64_t yy = p.y() < y_[size_t(lf)] ? p.y() : p.y() - y_[size_t(lf)] + y_[size_t(haut_)];
    int64_t xx = p.x() < x_[size_t(cf)] ? p.x() : p.x() - x_[size_t(cf)] + x_[size_t(gauche_)];
    int r = cherche(y_, yy), c = cherche(x_, xx);
    if (r < 0 || r >= g_.lignes() || c < 0 || c >= g_.colonnes()) return {-1, -1};
    return {r, c};
}

// The bars clamp what they are given, so the positions are read back from them. Writing these to
// the grid and to the known values together keeps `synchroniser` from seeing a difference again
// after an out-of-range request.
void GrilleVue::appliquerDefilement(int haut, int gauche)
{
    const int lf = premiereDefilante(), cf = premiereColonneDefilante();
    verticalScrollBar()->setValue(std::max(0, haut - lf));
    horizontalScrollBar()->setValue(std::max(0, gauche - cf));
    haut_ = lf + verticalScrollBar()->value();
    gauche_ = cf + horizontalScrollBar()->value();
    g_.ligneHaut = hautConnu_ = haut_;
    g_.colonneGauche = gaucheConnue_ = gauche_;
    viewport()->update();
}

// Scrolls as little as needed. A row above the view becomes the first one; a row below it is
// brought to the bottom by going back up while the rows still fit. With rows of 20, none fixed,
// 100 pixels free and `haut_` 0, row 7 gives 3, as rows 3 to 7 fill the view. A row taller than
// the view is shown from its top. Fixed and frozen rows cause no scrolling.
void GrilleVue::montrerCellule(int r, int c)
{
    verifierForme();
    const int lf = premiereDefilante(), cf = premiereColonneDefilante();
    int haut = haut_, gauche = gauche_;
    if (r >= lf && r < g_.lignes()) {
        int64_t dispo = viewport()->height() - y_[size_t(lf)];
        if (r < haut_) haut = r;
        else if (y_[size_t(r) + 1] - y_[size_t(haut_)] > dispo) {
            haut = r;
            while (haut > lf && y_[size_t(r) + 1] - y_[size_t(haut) - 1] <= dispo) --haut;
        }
    }
    if (c >= cf && c < g_.colonnes()) {
        int64_t dispo = viewport()->width() - x_[size_t(cf)];
        if (c < gauche_) gauche = c;
        else if (x_[size_t(c) + 1] - x_[size_t(gauche_)] > dispo) {
            gauche = c;
            while (gauche > cf && x_[size_t(c) + 1] - x_[size_t(gauche) - 1] <= dispo) --gauche;
        }
    }
    if (haut != haut_ || gauche != gauche_) appliquerDefilement(haut, gauche);
}

void GrilleVue::synchroniser()
{
    if (grilleFinie_) return;
    // The callbacks may move the cursor again, which calls for another round. The limit of 8 ends
    // the loop when handlers keep moving it.
    for (int tour = 0; tour < 8; ++tour) {
        verifierForme();
        if (g_.versionVisible() != visibleConnu_) {
            visibleConnu_ = g_.versionVisible();
            setVisible(g_.visible());
        }
        bool bouge = g_.ligne != ligneConnue_ || g_.colonne != colonneConnue_;
        if (!bouge) break;
        // The cursor was moved by code: the events the grid control raises for it.
        int r = g_.ligne, c = g_.colonne;
        bool ancienne = g_.existe(ligneConnue_, colonneConnue_);
        // The leave handler must find the grid on the cell being left, so the old position is put
        // back while it runs. The new one is restored only if the handler did not move the cursor
        // itself; otherwise its choice stands.
        if (ancienne && surSortieCellule) {
            g_.ligne = ligneConnue_;
            g_.colonne = colonneConnue_;
            surSortieCellule();
            if (g_.ligne == ligneConnue_ && g_.colonne == colonneConnue_) {
                g_.ligne = r;
                g_.colonne = c;
            }
        }
        // Recorded before the enter callback, so that a move made by that handler shows up as a
        // new difference in the next round. The selection shrinks to the cursor.
        ligneConnue_ = g_.ligneSel = g_.ligne;
        colonneConnue_ = g_.colonneSel = g_.colonne;
        if (surEntreeCellule) surEntreeCellule();
        if (g_.existe(ligneConnue_, colonneConnue_)) montrerCellule(ligneConnue_, colonneConnue_);
    }
    // A scroll position set by code. One made by `montrerCellule` has updated the known values
    // too, and does not count here.
    if (g_.ligneHaut != hautConnu_ || g_.colonneGauche != gaucheConnue_)
        appliquerDefilement(g_.ligneHaut, g_.colonneGauche);
    vu_ = g_.version();
    viewport()->update();
}

void GrilleVue::apres() { synchroniser(); }

// The view knows the cell being left itself: the same handling as a change found later.
void GrilleVue::deplacementParCode(int, int)
{
    // This also holds when `synchroniser` has put the old cell back for the leave handler, which
    // then does not start a second synchronisation.
    if (g_.ligne == ligneConnue_ && g_.colonne == colonneConnue_) return;
    synchroniser();
}

// Moves the cursor for the user. Extending changes only the far end of the selection and raises no
// leave or enter event; choosing the current cell again just shrinks the selection to it.
void GrilleVue::changerCellule(int r, int c, bool etendre)
{
    if (!g_.existe(r, c)) return;
    if (etendre) {
        g_.ligneSel = r;
        g_.colonneSel = c;
        montrerCellule(r, c);
        viewport()->update();
        return;
    }
    if (r == g_.ligne && c == g_.colonne) {
        g_.ligneSel = r;
        g_.colonneSel = c;
        viewport()->update();
        return;
    }
    if (surSortieCellule && g_.existe(g_.ligne, g_.colonne)) surSortieCellule();
    // The leave handler may have removed the target row or column. A cursor move it made is
    // overwritten below, unlike in `synchroniser`.
    if (!g_.existe(r, c)) return;
    g_.ligne = g_.ligneSel = r;
    g_.colonne = g_.colonneSel = c;
    // Recorded here so that the `synchroniser` call that follows does not raise the same events a
    // second time.
    ligneConnue_ = r;
    colonneConnue_ = c;
    if (surEntreeCellule) surEntreeCellule();
    if (g_.existe(g_.ligne, g_.colonne)) montrerCellule(g_.ligne, g_.colonne);
    viewport()->update();
}

// Walks `pas` visible rows, up when negative, and stops at the last visible one met when the grid
// ends sooner. If row 4 is hidden, one step down from 3 gives 5. `r` may lie just outside the
// rows, which is how Home and End find the first or last visible one; with nothing to land on, `r`
// comes back unchanged.
int GrilleVue::ligneSuivante(int r, int pas) const
{
    const int lf = premiereDefilante() - g_.lignesGelees();
    const int n = g_.lignes();
    int sens = pas < 0 ? -1 : 1;
    int reste = std::abs(pas);
    int res = r;
    for (int i = r + sens; i >= 0 && i < n && reste > 0; i += sens) {
        // Fixed rows cannot take the cursor: going up ends at them, going down passes over them.
        // Frozen rows can take it, hence their subtraction from `lf`.
        if (i < lf) {
            if (sens < 0) break;
            continue;
        }
        if (h_[size_t(i)] > 0) {
            res = i;
            --reste;
        }
    }
    return res;
}

int GrilleVue::colonneSuivante(int c, int pas) const
{
    const int cf = premiereColonneDefilante() - g_.colonnesGelees();
    const int m = g_.colonnes();
    int sens = pas < 0 ? -1 : 1;
    int reste = std::abs(pas);
    int res = c;
    for (int i = c + sens; i >= 0 && i < m && reste > 0; i += sens) {
        if (i < cf) {
            if (sens < 0) break;
            continue;
        }
        if (w_[size_t(i)] > 0) {
            res = i;
            --reste;
        }
    }
    return res;
}

void GrilleVue::keyPressEvent(QKeyEvent* e)
{
    verifierForme();
    int code = qt::codeTouche(e);
    int maj = qt::majTouche(e);
    if (code && surToucheBas) {
        surToucheBas(code, maj);
        // What the handler did to the grid is taken in before the key acts, since the moves below
        // rely on fresh sizes. A `code` of 0 after the call means that the handler cancelled the
        // key.
        apres();
        if (code == 0) return;
    }
    int car = qt::codeCaractere(e);
    if (car && surTouche && !(maj & 4)) {
        surTouche(car);
        apres();
        if (car == 0) return;
    }
    if (code == 9) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    if (g_.lignes() == 0 || g_.colonnes() == 0) return;
    bool etendre = maj & 1;
    // With Shift the move starts from the far end of the selection, so that repeated keys go on
    // extending it while the cursor stays.
    int r = etendre ? g_.ligneSel : g_.ligne, c = etendre ? g_.colonneSel : g_.colonne;
    // The handlers above may have left the position outside the grid. The return just before
    // ensures there is a row and a column to clamp to.
    r = std::clamp(r, 0, g_.lignes() - 1);
    c = std::clamp(c, 0, g_.colonnes() - 1);
    const int lf = g_.lignesFixes(), cf = g_.colonnesFixes();
    switch (code) {
    case 37: c = colonneSuivante(c, -1); break;
    case 39: c = colonneSuivante(c, 1); break;
    case 38: r = ligneSuivante(r, -1); break;
    case 40: r = ligneSuivante(r, 1); break;
    case 33: r = ligneSuivante(r, -lignesParPage()); break;
    case 34: r = ligneSuivante(r, lignesParPage()); break;
    case 36:
        // Starts one before the first column that is not fixed, so that a single step lands on the
        // first visible one.
        c = colonneSuivante(cf - 1, 1);
        if (maj & 2) r = ligneSuivante(lf - 1, 1);
        break;
    case 35:
        c = colonneSuivante(g_.colonnes(), -1);
        if (maj & 2) r = ligneSuivante(g_.lignes(), -1);
        break;
    default: return;
    }
    changerCellule(r, c, etendre);
    apres();
}

void GrilleVue::mousePressEvent(QMouseEvent* e)
{
    verifierForme();
    setFocus(Qt::MouseFocusReason);
    auto [r, c] = celluleEn(e->position().toPoint());
    sourisLigne_ = r;
    sourisColonne_ = c;
    int bouton = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2
               : e->button() == Qt::MiddleButton ? 4 : 0;
    int maj = 0;
    if (e->modifiers() & Qt::ShiftModifier) maj |= 1;
    if (e->modifiers() & Qt::ControlModifier) maj |= 2;
    if (e->modifiers() & Qt::AltModifier) maj |= 4;
    // A press on a fixed cell or outside the cells leaves the cursor alone, but `surSourisBas` is
    // still told, with -1 and -1 when no cell was hit. As `appui_` is not set then, dragging from
    // a header selects nothing.
    if (bouton == 1 && r >= g_.lignesFixes() && c >= g_.colonnesFixes() && r >= 0 && c >= 0) {
        changerCellule(r, c, maj & 1);
        appui_ = true;
    }
    if (surSourisBas) surSourisBas(bouton, maj, r, c);
    apres();
}

void GrilleVue::mouseMoveEvent(QMouseEvent* e)
{
    auto [r, c] = celluleEn(e->position().toPoint());
    sourisLigne_ = r;
    sourisColonne_ = c;
    // Dragging moves only the far end of the selection, so no leave or enter event is raised.
    if (appui_ && (e->buttons() & Qt::LeftButton) && r >= g_.lignesFixes() && c >= g_.colonnesFixes() && r >= 0 &&
        c >= 0 && (r != g_.ligneSel || c != g_.colonneSel)) {
        g_.ligneSel = r;
        g_.colonneSel = c;
        viewport()->update();
    }
}

void GrilleVue::mouseReleaseEvent(QMouseEvent* e)
{
    appui_ = false;
    // Qt sends press, release, double click, release. This drops the second release, so that a
    // double click raises `surClic` once, for its first half.
    if (doubleClic_) {
        doubleClic_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && viewport()->rect().contains(e->position().toPoint()) && surClic) {
        surClic();
        apres();
    }
}

void GrilleVue::mouseDoubleClickEvent(QMouseEvent* e)
{
    auto [r, c] = celluleEn(e->position().toPoint());
    sourisLigne_ = r;
    sourisColonne_ = c;
    if (e->button() != Qt::LeftButton) return;
    doubleClic_ = true;
    if (surDoubleClic) surDoubleClic();
    apres();
}

void GrilleVue::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // When the shape is unchanged, the new viewport size still alters how much can scroll.
    if (!verifierForme()) plages();
}

// Nothing is shifted on screen: the view is repainted from the new positions. They are stored in
// the grid before `surDefilement` runs, so that its handler reads them there.
void GrilleVue::scrollContentsBy(int, int)
{
    haut_ = premiereDefilante() + verticalScrollBar()->value();
    gauche_ = premiereColonneDefilante() + horizontalScrollBar()->value();
    viewport()->update();
    if (dansDefilement_) return;
    bool change = haut_ != hautConnu_ || gauche_ != gaucheConnue_;
    g_.ligneHaut = hautConnu_ = haut_;
    g_.colonneGauche = gaucheConnue_ = gauche_;
    if (change && surDefilement) surDefilement();
}

void GrilleVue::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The frame of the cursor cell is drawn differently with and without the focus.
    viewport()->update();
}

void GrilleVue::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void GrilleVue::paintEvent(QPaintEvent*)
{
    // A paint may come before the queued `synchroniser`, with sizes that no longer match the grid.
    verifierForme();
    QPainter p(viewport());
    const QRect vp = viewport()->rect();
    const QPalette pal = palette();
    p.fillRect(vp, pal.color(QPalette::Dark).lighter(150));
    const int n = std::min(g_.lignes(), int(h_.size()));
    const int m = std::min(g_.colonnes(), int(w_.size()));
    if (n == 0 || m == 0) return;
    const int lfix = std::min(g_.lignesFixes(), n), cfix = std::min(g_.colonnesFixes(), m);
    const int lf = premiereDefilante(), cf = premiereColonneDefilante();

    // Rows and columns in view, by segment: not scrolled, then scrolled.
    auto rangs = [&](int debut, int fin, const std::vector<int>& taille, auto pos, int limite) {
        std::vector<int> r;
        for (int i = debut; i < fin; ++i) {
            if (pos(i) >= limite) break;
            if (taille[size_t(i)] > 0) r.push_back(i);
        }
        return r;
    };
    auto py = [&](int r) { return yLigne(r); };
    auto px = [&](int c) { return xColonne(c); };
    std::vector<int> lignesA = rangs(0, lf, h_, py, vp.height());
    std::vector<int> lignesB = rangs(haut_, n, h_, py, vp.height());
    std::vector<int> colsA = rangs(0, cf, w_, px, vp.width());
    std::vector<int> colsB = rangs(gauche_, m, w_, px, vp.width());
    const int yB = int(y_[size_t(lf)]), xB = int(x_[size_t(cf)]);

    QFont base = font();
    const QColor fondFixe = qt::couleur(g_.fondFixe >= 0 ? g_.fondFixe : couleur::FaceBouton, pal.color(QPalette::Button));
    const QColor fondNormal = qt::couleur(g_.fond >= 0 ? g_.fond : couleur::FondFenetre, Qt::white);
    const QColor texteNormal = qt::couleur(g_.couleurTexte >= 0 ? g_.couleurTexte : couleur::TexteFenetre, Qt::black);
    const QColor traitFixe = pal.color(QPalette::Dark);
    const QColor trait(192, 192, 192);
    const int l1 = std::min(g_.ligne, g_.ligneSel), l2 = std::max(g_.ligne, g_.ligneSel);
    const int k1 = std::min(g_.colonne, g_.colonneSel), k2 = std::max(g_.colonne, g_.colonneSel);
    // A selection of one cell is not highlighted; the cursor frame marks it.
    const bool plage = l1 != l2 || k1 != k2;

    // Paints one of the four bands made by the fixed and scrolled rows and columns. The clip keeps
    // a merged block that reaches beyond its band from covering the next one.
    auto zone = [&](const std::vector<int>& ls, int rmin, int rmax, const std::vector<int>& cs, int cmin, QRect clip) {
        if (ls.empty() || cs.empty() || clip.isEmpty()) return;
        p.setClipRect(clip);
        for (int r : ls) {
            for (int c : cs) {
                Grille::Bloc b = g_.blocFusion(r, c, rmin, rmax);
                // A merged block is painted once, by its first visible cell in the band. For a
                // block over columns 2 to 4 with `gauche_` at 3, the search starts at 3, so column
                // 3 paints it; its rectangle still starts at column 2, and the clip cuts that part
                // off.
                bool premier = true;
                for (int rr = std::max(b.l1, rmin); rr < r && premier; ++rr)
                    if (h_[size_t(rr)] > 0) premier = false;
                for (int cc = std::max(b.c1, cmin); cc < c && premier; ++cc)
                    if (w_[size_t(cc)] > 0) premier = false;
                if (!premier) continue;
                QRect q(QPoint(xColonne(b.c1), yLigne(b.l1)),
                        QPoint(xColonne(b.c2) + w_[size_t(b.c2)] - 1, yLigne(b.l2) + h_[size_t(b.l2)] - 1));
                const Grille::Cellule& x = g_.cellule(r, c);
                bool fixe = r < lfix || c < cfix;
                // The cursor cell keeps its own colours inside a highlighted range, which shows
                // where the range began.
                bool choisi = !fixe && plage && r >= l1 && r <= l2 && c >= k1 && c <= k2 &&
                              !(r == g_.ligne && c == g_.colonne);
                QColor fo = x.fond >= 0 ? qt::couleur(x.fond) : fixe ? fondFixe : fondNormal;
                QColor te = x.texteCouleur >= 0 ? qt::couleur(x.texteCouleur) : texteNormal;
                if (choisi) {
                    fo = pal.color(QPalette::Highlight);
                    te = pal.color(QPalette::HighlightedText);
                }
                p.fillRect(q, fo);
                p.setPen(fixe ? traitFixe : trait);
                p.drawLine(q.topRight(), q.bottomRight());
                p.drawLine(q.bottomLeft(), q.bottomRight());
                if (fixe) {
                    p.setPen(pal.color(QPalette::Light));
                    p.drawLine(q.topLeft(), q.topRight() - QPoint(1, 0));
                    p.drawLine(q.topLeft(), q.bottomLeft() - QPoint(0, 1));
                }
                if (x.texte.empty()) continue;
                QFont f = base;
                if (x.gras) f.setBold(true);
                if (x.taille > 0) f.setPointSizeF(x.taille);
                p.setFont(f);
                p.setPen(te);
                QRect t = q.adjusted(3, 1, -3, -1);
                p.save();
                // Narrower than the clip of the band, to keep long text inside its margins.
                // Without the save and restore, the cells painted next would be cut to this
                // rectangle.
                p.setClipRect(t.intersected(clip));
                int drapeaux = int(alignementQt(g_.alignementCellule(r, c)));
                if (g_.retourLigne) drapeaux |= Qt::TextWordWrap;
                p.drawText(t, drapeaux, qt::texteAffiche(x.texte));
                p.restore();
            }
        }
    };
    // Without fixed or frozen rows `lf - 1` is -1, but `lignesA` is then empty and `zone` returns
    // at once.
    zone(lignesA, 0, lf - 1, colsA, 0, QRect(0, 0, xB, yB).intersected(vp));
    zone(lignesA, 0, lf - 1, colsB, gauche_, QRect(xB, 0, vp.width() - xB, yB).intersected(vp));
    int dernB = lignesB.empty() ? haut_ : lignesB.back();
    zone(lignesB, haut_, dernB, colsA, 0, QRect(0, yB, xB, vp.height() - yB).intersected(vp));
    zone(lignesB, haut_, dernB, colsB, gauche_, QRect(xB, yB, vp.width() - xB, vp.height() - yB).intersected(vp));
    p.setClipping(false);

    // The cursor cell.
    if (g_.existe(g_.ligne, g_.colonne)) {
        // Empty when the cursor cell is scrolled out of view, in which case no frame is drawn.
        QRect q = rectangleCellule(g_.ligne, g_.colonne);
        if (!q.isEmpty()) {
            QPen pen(hasFocus() ? pal.color(QPalette::Text) : pal.color(QPalette::Mid));
            pen.setWidth(hasFocus() ? 2 : 1);
            if (!hasFocus()) pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(q.adjusted(1, 1, -1, -1));
        }
    }
}
