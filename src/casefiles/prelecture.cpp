#include "casefiles/prelecture.h"

#include <algorithm>

#include "casefiles/magasin.h"
#include "contexte/contexte.h"

namespace dossiers {

namespace {
constexpr size_t fenetre = 128;                     // files read ahead of the scan at most
constexpr size_t lot = 16;                          // files a thread takes at once
constexpr auto fraicheur = std::chrono::seconds(1); // older bytes are read again
} // namespace

Prelecture::Prelecture(Contexte& ctx, int64_t premier, int64_t dernier) : ctx_(ctx), precedente_(ctx.dossiers.prelecture)
{
    for (int64_t k = premier; k <= dernier; ++k) pieces_.push_back({cheminBloc(ctx, numero(k)), {}, Etat::Attente, {}});
    demarrer();
}

Prelecture::Prelecture(Contexte& ctx, std::vector<std::string> chemins) : ctx_(ctx), precedente_(ctx.dossiers.prelecture)
{
    for (auto& c : chemins) pieces_.push_back({std::move(c), {}, Etat::Attente, {}});
    demarrer();
}

void Prelecture::demarrer()
{
    for (size_t i = 0; i < pieces_.size(); ++i) index_.emplace(pieces_[i].chemin, i);
    ctx_.dossiers.prelecture = this;
    const unsigned n = std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency()));
    try {
        for (unsigned i = 0; i < n && i < pieces_.size(); ++i) fils_.push_back(ctx_.fils.lancer([this] { travailler(); }));
    } catch (const std::system_error&) {
        // No thread to be had: the scan reads everything itself.
    }
}

Prelecture::~Prelecture()
{
    {
        std::lock_guard l(m_);
        fin_ = true;
    }
    cvFils_.notify_all();
    for (auto& f : fils_) f.attendreFin();
    ctx_.dossiers.prelecture = precedente_;
}

void Prelecture::travailler()
{
    for (;;) {
        size_t debut, fin;
        {
            std::unique_lock l(m_);
            ++filsEnAttente_;
            cvFils_.wait(l, [&] { return fin_ || suivant_ >= pieces_.size() || suivant_ < consomme_ + fenetre; });
            --filsEnAttente_;
            if (fin_ || suivant_ >= pieces_.size()) return;
            // A run of files at a time: fewer turns of the lock. The first files one at a
            // time, so that those the scan wants at once are read side by side.
            debut = suivant_;
            fin = std::min({pieces_.size(), debut + (debut < 4 * lot ? 1 : lot), consomme_ + fenetre});
            for (size_t i = debut; i < fin; ++i) pieces_[i].etat = Etat::EnCours;
            suivant_ = fin;
        }
        for (size_t i = debut; i < fin; ++i) {
            std::string o;
            bool lu = false;
            try {
                o = ctx_.fs().lireTout(pieces_[i].chemin);
                lu = true;
            } catch (...) {
                // The scan reads it again and reports what it meets.
            }
            bool attendu;
            {
                std::lock_guard l(m_);
                Piece& p = pieces_[i];
                p.quand = std::chrono::steady_clock::now();
                p.etat = lu ? Etat::Pret : Etat::Echec;
                // A piece the scan has passed meanwhile is not kept.
                if (i >= consomme_) p.octets = std::move(o);
                attendu = attendu_ == i;
            }
            if (attendu) cvScan_.notify_one();
        }
    }
}

bool Prelecture::prendre(const std::string& chemin, std::string& octets)
{
    std::unique_lock l(m_);
    size_t i = consomme_;
    if (i >= pieces_.size() || pieces_[i].chemin != chemin) { // the scan mostly takes the next one
        auto it = index_.find(chemin);
        if (it == index_.end() || it->second < consomme_) return false;
        i = it->second;
    }
    // The scan skipped these: their bytes go.
    for (size_t j = consomme_; j < i; ++j) std::string().swap(pieces_[j].octets);
    Piece& p = pieces_[i];
    bool frais = false;
    if (p.etat == Etat::Attente) {
        // Not reached by the threads yet: the scan reads it; the threads go on after it.
        suivant_ = std::max(suivant_, i + 1);
    } else {
        consomme_ = i;
        attendu_ = i;
        cvScan_.wait(l, [&] { return p.etat == Etat::Pret || p.etat == Etat::Echec; });
        attendu_ = SIZE_MAX;
        frais = p.etat == Etat::Pret && std::chrono::steady_clock::now() - p.quand < fraicheur;
        if (frais) octets = std::move(p.octets);
        std::string().swap(p.octets);
    }
    consomme_ = i + 1;
    // The threads are woken once half the window is free, not for every file taken.
    const bool reveiller = filsEnAttente_ > 0 && suivant_ < pieces_.size() && suivant_ + fenetre / 2 <= consomme_ + fenetre;
    l.unlock();
    if (reveiller) cvFils_.notify_all();
    return frais;
}

} // namespace dossiers
