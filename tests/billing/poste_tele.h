#pragma once
// The teletransmission screen without a window: grille6 and the hidden Grid1 as models, the
// trace list and Form5 as lists of lines, the parameter dialog answered from a table.
#include <map>
#include <string>
#include <vector>

#include "billing/site_tele.h"
#include "billing/teletrans.h"

namespace essai {

struct PosteTele {
    SiteTele site;
    teletrans::Ecran e;
    Grille grille6, grid1;
    std::vector<std::string> trace, form5;
    std::vector<std::string> jeux; // the parameter sets shown
    std::map<int, std::string> reponses; // items of tabParamEdition given by the dialog
    int retour = 1;                      // its retourParam
    bool traceVisible = false;

    PosteTele()
    {
        e.grille6 = &grille6;
        e.grid1 = &grid1;
        e.viderTrace = [this] { trace.clear(); };
        e.placerTrace = [this] { traceVisible = true; };
        e.cacherTrace = [this] { traceVisible = false; };
        e.trace = [this](const std::string& l) { trace.push_back(l); };
        e.parametres = [this](const std::string& jeu, const std::function<void(Grille&)>&) {
            jeux.push_back(jeu);
            for (auto& [k, v] : reponses) site.ctx.tabParamEdition[size_t(k)].valeur = v;
            site.ctx.retourParam = retour;
            return retour;
        };
        e.suivi.montrer = [this](int) { form5.clear(); };
        e.suivi.ligne = [this](const std::string& l) { form5.push_back(l); };
    }
    DialoguesScriptes& dlg() { return *site.dialogues; }
    Contexte& ctx() { return site.ctx; }
    bool ouvrir() { return teletrans::ouvrir(site.ctx, e); }
    // A click on row r of the list, in column c.
    void clic(int r, int c) { teletrans::clic(site.ctx, e, r, c); }
    // The texts of every page of every document printed, in order.
    std::vector<std::string> imprime(size_t document) const
    {
        std::vector<std::string> t;
        const auto& d = site.imprimante.documents().at(document);
        for (size_t p = 0; p < d.pages.size(); ++p)
            for (auto& x : site.imprimante.textes(document, p)) t.push_back(x);
        return t;
    }
    // The printed lines of a document as they stand on its pages, empty lines included
    // (a line is the height of the first text; pages follow one another).
    std::vector<std::string> lignes(size_t document) const
    {
        std::vector<std::string> r;
        const auto& d = site.imprimante.documents().at(document);
        for (const auto& page : d.pages) {
            double h = 0;
            size_t debut = r.size();
            for (const Trace& t : page.traces) {
                if (t.genre != Trace::Texte) continue;
                if (h == 0) h = t.y2 - t.y1;
                size_t k = debut + size_t(t.y1 / h + 0.5);
                if (r.size() <= k) r.resize(k + 1);
                r[k] += t.texte;
            }
        }
        return r;
    }
};

} // namespace essai
