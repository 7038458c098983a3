#pragma once
// Where the system's Windows-1252 texts and &HBBGGRR colours meet Qt.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

class QKeyEvent;
class QWidget;

namespace qt {

QString texte(std::string_view cp1252);
// A CR LF or a lone CR becomes a line end.
QString texteAffiche(std::string_view cp1252);
std::string octets(const QString& s); // characters outside the code page become '?'

// -1 gives the fallback; the system colours come from the application palette.
QColor couleur(int64_t bgr, const QColor& defaut = Qt::black);
// A control's back colour as the system sets it, kept in its property "couleur" for the
// checks that read it back; a system colour gives the control its own look again.
void colorer(QWidget* w, int64_t bgr);

// A font by the system's family name, with the free metric-compatible families for
// Courier and Arial, and a fallback of the same kind when the family is missing.
QFont police(const std::string& nom, double points, bool gras = false);

// The base font, made smaller by half points (not below `minimum`, then in its condensed
// face) until every line of every text fits in `largeur` pixels; a "&" mnemonic marker
// takes no room.
QFont policeQuiTient(const QFont& base, const QStringList& textes, int largeur, double minimum = 6);

// The system's key codes: KeyDown code (F2 = 113, Delete = 46, arrows 37..40, ...),
// shift mask (1 Shift, 2 Ctrl, 4 Alt) and KeyPress character (Windows-1252 code, 13 for
// Enter, 8 for Backspace, 27 for Escape; 0 for a key without a character).
int codeTouche(const QKeyEvent* e);
int majTouche(const QKeyEvent* e);
int codeCaractere(const QKeyEvent* e);

} // namespace qt
