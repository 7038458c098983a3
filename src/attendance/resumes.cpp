/*
 * Reads names and the end of care authorisation out of fixed-length case records, either one
 * record at a time or in spans read ahead. LectureResumes does its long reads in the constructor
 * and then answers from memory, going back to lireResume for a case that no span holds. The open
 * file is kept by reference and must outlive the reader.
 */
#include "attendance/resumes.h"

#include <algorithm>
#include <string_view>

#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

std::string cheminFixe(const Contexte& ctx) { return dossiers::cheminFixe(ctx); }

// Offsets here are computed with TAILLE_FIXE; a differing record length elsewhere would shift each
// record after the first.
static_assert(TAILLE_FIXE == size_t(dossiers::tailleFixe));

static ResumeDossier resumeDepuis(std::string_view e)
{
    // Only a record cut short by the end of the file is copied, to pad it with blanks.
    std::string complet;
    // Without the padding, substr would throw on a record shorter than a field's start. complet is
    // declared outside this block because e goes on pointing into it.
    if (e.size() < TAILLE_FIXE) {
        complet.assign(e);
        complet.resize(TAILLE_FIXE, ' ');
        e = complet;
    }
    ResumeDossier r;
    r.nom = rognerChaine(e.substr(0, 20));
    r.prenom = rognerChaine(e.substr(20, 16));
    r.finPC = rognerChaine(e.substr(105, 8));
    return r;
}

// File positions count from 1: record 3 starts at byte 2 * 260 + 1 = 521. A number below 1 gives
// an empty summary without a read.
ResumeDossier lireResume(Fichier& fixe, int64_t c)
{
    if (c < 1) return ResumeDossier{};
    return resumeDepuis(fixe.lire((c - 1) * int64_t(TAILLE_FIXE) + 1, TAILLE_FIXE));
}

namespace {
std::vector<int64_t> numerosTries(std::vector<int64_t> numeros)
{
    // Numbers below 1 have no record and would give a negative position.
    std::erase_if(numeros, [](int64_t c) { return c < 1; });
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    return numeros;
}
} // namespace

std::vector<PlageResumes> plagesResumes(std::vector<int64_t> numeros)
{
    numeros = numerosTries(std::move(numeros));
    // Records close together share a read: gaps up to this many records are read through.
    constexpr int64_t ecartMax = 64;
    // Cases 5, 10 and 200 give two spans: 5 to 10 (6 records, the gap of 5 read through) and 200
    // alone, since 190 exceeds the limit.
    std::vector<PlageResumes> r;
    size_t i = 0;
    while (i < numeros.size()) {
        size_t j = i;
        while (j + 1 < numeros.size() && numeros[j + 1] - numeros[j] <= ecartMax) ++j;
        r.push_back({numeros[i], numeros[j] - numeros[i] + 1});
        i = j + 1;
    }
    return r;
}

LectureResumes::LectureResumes(Fichier& fixe, std::vector<int64_t> numeros) : fixe_(fixe)
{
    numeros_ = numerosTries(std::move(numeros));
    plage_.assign(numeros_.size(), -1);
    size_t i = 0;
    for (const PlageResumes& p : plagesResumes(numeros_)) {
        size_t j = i;
        while (j < numeros_.size() && numeros_[j] < p.premier + p.nombre) ++j;
        try {
            plages_.push_back({p.premier, fixe_.lire((p.premier - 1) * int64_t(TAILLE_FIXE) + 1,
                                                     size_t(p.nombre) * TAILLE_FIXE)});
            // Set only after the read has succeeded; when it throws, nothing was added to plages_
            // and these numbers keep -1.
            for (size_t k = i; k < j; ++k) plage_[k] = int(plages_.size()) - 1;
        } catch (const ErreurSysteme&) {
            // Left to lire, record by record.
        }
        i = j;
    }
}

ResumeDossier LectureResumes::lire(int64_t c)
{
    auto it = std::lower_bound(numeros_.begin(), numeros_.end(), c);
    if (it == numeros_.end() || *it != c || plage_[size_t(it - numeros_.begin())] < 0)
        return lireResume(fixe_, c);
    const Plage& p = plages_[size_t(plage_[size_t(it - numeros_.begin())])];
    const size_t debut = size_t(c - p.premier) * TAILLE_FIXE;
    std::string_view v(p.octets);
    // A span may run past the end of the file and come back short. A record wholly beyond it is
    // blank, and one cut in two is padded by resumeDepuis.
    if (debut >= v.size()) return resumeDepuis({});
    return resumeDepuis(v.substr(debut, TAILLE_FIXE));
}
