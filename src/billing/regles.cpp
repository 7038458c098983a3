#include "billing/regles.h"

#include "common/nombres.h"

namespace regles {

namespace {
bool chiffre(char c) { return c >= '0' && c <= '9'; }
}

std::string nettoyerNir(std::string_view nir)
{
    std::string r;
    r.reserve(nir.size());
    for (char c : nir)
        if (chiffre(c) || (c >= 'A' && c <= 'Z')) r += c;
    return r;
}

std::optional<int> cleNir(std::string_view nir)
{
    if (nir.size() != 13) return std::nullopt;
    std::string n(nir);
    if (n[5] == '2' && n[6] == 'A') n.replace(5, 2, "19");
    else if (n[5] == '2' && n[6] == 'B') n.replace(5, 2, "18");
    int64_t reste = 0;
    for (char c : n) {
        if (!chiffre(c)) return std::nullopt;
        reste = (reste * 10 + (c - '0')) % 97;
    }
    return int(97 - reste);
}

std::string sectionsRetenues(std::string_view k)
{
    std::string r;
    std::string nombre;
    auto finir = [&] {
        if (!nombre.empty()) r += aDroiteCoupe(std::to_string(valeur(nombre)), 2);
        nombre.clear();
    };
    for (char c : k) {
        if (static_cast<unsigned char>(c) < 33) continue;
        if (chiffre(c)) nombre += c;
        else finir();
    }
    finir();
    return r;
}

bool sectionRetenue(std::string_view retenues, int64_t section)
{
    if (retenues.empty()) return true;
    for (size_t p = 0; p < retenues.size(); p += 2)
        if (valeur(retenues.substr(p, 2)) == section) return true;
    return false;
}

std::optional<Paire> lirePaire(std::string_view t)
{
    size_t p = t.find('-');
    if (p == std::string_view::npos) return std::nullopt;
    return Paire{valeur(t.substr(0, p)), valeur(t.substr(p + 1))};
}

int64_t centimes(std::string_view t)
{
    t = rogner(t);
    bool negatif = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negatif = t[i++] == '-';
    int64_t entiers = 0, decimales = 0;
    int nbDecimales = 0;
    bool vu = false;
    for (; i < t.size() && chiffre(t[i]); ++i, vu = true)
        if (entiers < int64_t(1e15)) entiers = entiers * 10 + (t[i] - '0');
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        for (++i; i < t.size() && chiffre(t[i]); ++i, vu = true)
            if (nbDecimales < 2) decimales = decimales * 10 + (t[i] - '0'), ++nbDecimales;
    }
    if (!vu) return 0;
    if (nbDecimales == 1) decimales *= 10;
    int64_t c = entiers * 100 + decimales;
    return negatif ? -c : c;
}

std::optional<Prix> prixPeriode(std::string_view periodes, int mmjj)
{
    int indice = 0;
    for (size_t p = 0; p + 17 <= periodes.size(); p += 17) {
        ++indice;
        int64_t debut = valeur(periodes.substr(p, 4)), fin = valeur(periodes.substr(p + 4, 4));
        if (debut <= mmjj && mmjj <= fin) return Prix{centimes(periodes.substr(p + 8, 9)), indice};
    }
    return std::nullopt;
}

std::string jourHistorique(std::string_view section2, const Date& d, char code, bool enchaine, int64_t enreg)
{
    std::string j(LongJour, ' ');
    j.replace(0, 2, aGauche(section2, 2));
    j.replace(2, 8, zeros(d.annee, 4) + zeros(d.mois, 2) + zeros(d.jour, 2));
    const char* v = code == 'R' ? "-9" : code == 'N' ? "-1" : "0";
    j.replace(14, 3, aGauche(v, 3));
    j[17] = 'T';
    j[18] = enchaine ? '2' : '1';
    j[19] = code == 'S' ? '1' : code == 'E' ? '2' : ' ';
    j.replace(21, 4, aGauche(std::to_string(enreg), 4));
    return j;
}

std::string elementActe(std::string_view jour)
{
    std::string e(LongActe, ' ');
    e.replace(0, 2, jour.substr(0, 2));
    char drapeau = jour[19];
    int type = drapeau == '1' ? 6 : drapeau == '2' ? 7 : valeur(jour.substr(14, 3)) == -1 ? 8 : 2;
    e[2] = char('0' + type);
    e.replace(3, 8, jour.substr(2, 8));
    e[11] = 'T';
    e.replace(12, 3, jour.substr(18, 3));
    e.replace(15, 4, jour.substr(21, 4));
    e.replace(19, 4, jour.substr(25, 4));
    return e;
}

Acte lireActe(std::string_view e)
{
    Acte a;
    a.section = int(valeur(e.substr(0, 2)));
    a.type = e[2] - '0';
    a.date = dates::depuisAaaammjj(valeur(e.substr(3, 8)));
    a.drapeauJour = e[13];
    a.enreg = valeur(e.substr(15, 4));
    return a;
}

} // namespace regles
