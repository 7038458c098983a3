/*
 * Converts texts, colours, fonts and key events between the Windows conventions used by the rest
 * of the program and Qt's own types. The functions keep no state and can be called in any order.
 * Texts enter Qt through texte and leave it through octets, one Windows-1252 byte standing for one
 * character. Colours are either plain BGR values or system colour numbers, and both couleur and
 * colorer test for the second kind first.
 */
#include "platform/forms/qtexte.h"

#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/imprimante.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace qt {

QString texte(std::string_view s)
{
    // One byte gives exactly one QChar, so the string is sized once and every place is then
    // written.
    QString r(qsizetype(s.size()), Qt::Uninitialized);
    QChar* d = r.data();
    for (size_t i = 0; i < s.size(); ++i) d[i] = QChar(char16_t(cp1252::unicode(static_cast<unsigned char>(s[i]))));
    return r;
}

QString texteAffiche(std::string_view s)
{
    QString r = texte(s);
    // The pairs go first; otherwise each CR LF would become two line ends.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(QChar('\r'), QChar('\n'));
    return r;
}

std::string octets(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

void colorer(QWidget* w, int64_t c)
{
    // Stored before the early return, so that a system colour can be read back as well.
    w->setProperty("couleur", qlonglong(c));
    if (couleur::systeme(c)) {
        w->setStyleSheet({});
        return;
    }
    const int64_t r = couleur::resoudre(c);
    w->setStyleSheet(QString("background-color: rgb(%1,%2,%3);").arg(couleur::rouge(r)).arg(couleur::vert(r)).arg(couleur::bleu(r)));
}

QColor couleur(int64_t c, const QColor& defaut)
{
    if (c < 0) return defaut;
    if (couleur::systeme(c)) {
        QPalette p = QApplication::palette();
        // The low byte is the number of the system colour. Those listed follow the palette in use;
        // the others get a fixed value from resoudre, where -1 marks an unknown one and leads to
        // the fallback.
        switch (c & 0xFF) {
        case 0x05: return p.color(QPalette::Base);
        case 0x08: return p.color(QPalette::Text);
        case 0x0D: return p.color(QPalette::Highlight);
        case 0x0E: return p.color(QPalette::HighlightedText);
        case 0x0F: return p.color(QPalette::Button);
        case 0x10: return p.color(QPalette::Mid);
        case 0x12: return p.color(QPalette::ButtonText);
        default: break;
        }
        int64_t v = couleur::resoudre(c, -1);
        if (v < 0) return defaut;
        c = v;
    }
    return QColor(couleur::rouge(c), couleur::vert(c), couleur::bleu(c));
}

QFont police(const std::string& nom, double points, bool gras)
{
    QString famille = texte(familleLibre(nom));
    QFont f(famille);
    // The kind of font is judged from the name asked for, not from its replacement. "SERIF" counts
    // only at the start of the name, so that "MS Sans Serif" falls to the last branch.
    std::string m = cp1252::majuscules(nom);
    if (m.find("COURIER") != std::string::npos || m.find("MONO") != std::string::npos)
        f.setStyleHint(QFont::Monospace);
    else if (m.find("TIMES") != std::string::npos || m.find("SERIF") == 0)
        f.setStyleHint(QFont::Serif);
    else
        f.setStyleHint(QFont::SansSerif);
    // A missing monospaced family is replaced by the system's fixed font, which keeps text aligned
    // in columns; any other one by the general font.
    if (!QFontDatabase::hasFamily(famille)) {
        if (f.styleHint() == QFont::Monospace) f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        else f.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }
    // Qt takes only sizes above zero.
    f.setPointSizeF(points > 0 ? points : 8.25);
    f.setBold(gras);
    return f;
}

QFont policeQuiTient(const QFont& base, const QStringList& textes, int largeur, double minimum)
{
    QFont f = base;
    auto tient = [&] {
        QFontMetrics m(f);
        for (const QString& t : textes) {
            QString sans = t;
            // A doubled "&" is a real one. It is hidden behind a control character while the
            // single markers are removed: "&Nom && code" is measured as "Nom & code".
            sans.replace("&&", "\x01").remove('&').replace("\x01", "&");
            for (const QString& ligne : sans.split('\n'))
                if (m.horizontalAdvance(ligne) > largeur) return false;
        }
        return true;
    };
    while (!tient() && f.pointSizeF() - 0.5 >= minimum) f.setPointSizeF(f.pointSizeF() - 0.5);
    if (tient()) return f;
    // Still too wide at the smallest size: the condensed face of the family, when it has one.
    f = base;
    // The search starts again from the full size, since the condensed face may fit without being
    // reduced. If nothing fits, the smallest condensed size tried is returned, so the caller can
    // still get a text that is too wide.
    f.setStretch(QFont::Condensed);
    while (!tient() && f.pointSizeF() - 0.5 >= minimum) f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

int codeTouche(const QKeyEvent* e)
{
    int k = e->key();
    // Qt numbers letters, digits and function keys in unbroken runs, so an offset is enough: C is
    // 65 + 2 = 67.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as a key of its own; the Shift is told by majTouche.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: return 190;
    case Qt::Key_Comma: return 188;
    default: break;
    }
    // A key not recognised above may still type a plain letter, and then takes that letter's code.
    // 0 means no known code.
    QString t = e->text();
    if (t.size() == 1) {
        QChar c = t.at(0).toUpper();
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') return c.unicode();
    }
    return 0;
}

int majTouche(const QKeyEvent* e)
{
    int m = 0;
    if (e->modifiers() & Qt::ShiftModifier) m |= 1;
    if (e->modifiers() & Qt::ControlModifier) m |= 2;
    if (e->modifiers() & Qt::AltModifier) m |= 4;
    return m;
}

int codeCaractere(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    QString t = e->text();
    if (t.isEmpty()) return 0;
    // Control characters keep their value: Ctrl+C gives 3.
    if (t.size() == 1 && t.at(0).unicode() < 32) return t.at(0).unicode();
    std::string o = octets(t.left(1));
    // octets writes "?" for a character outside the code page, so a "?" that was not typed as such
    // means there is no character to report.
    if (o.empty() || (o == "?" && t.at(0) != QChar('?'))) return 0;
    return static_cast<unsigned char>(o[0]);
}

} // namespace qt
