/*
 * Plays message, input and password boxes from a script prepared by a test. The attend calls queue
 * the expected boxes with their answers and return the object so that they chain. Each box shown
 * is recorded, then matched by prendre against the front of the queue, and a mismatch throws
 * std::logic_error. Calling verifierFin last turns boxes left over into a failure.
 */
#include "platform/dialogues.h"
#include "platform/cp1252.h"

#include <cstdio>
#include <stdexcept>

DialoguesScriptes::~DialoguesScriptes()
{
    // Printed, not thrown: an exception leaving a destructor would end the program.
    if (!verifie_ && !attendus_.empty())
        std::fprintf(stderr, "DialoguesScriptes: %zu box(es) announced but never shown, first: %s\n",
                     attendus_.size(), cp1252::versUtf8(attendus_.front().texte).c_str());
}

DialoguesScriptes& DialoguesScriptes::attendMessage(std::string t, int r)
{
    attendus_.push_back({Attendu::Message, std::move(t), r, {}, false});
    return *this;
}

DialoguesScriptes& DialoguesScriptes::attendMessageDebut(std::string t, int r)
{
    attendus_.push_back({Attendu::Message, std::move(t), r, {}, true});
    return *this;
}

DialoguesScriptes& DialoguesScriptes::attendSaisie(std::string t, std::string r)
{
    // An empty answer plays a cancelled box.
    attendus_.push_back({Attendu::Saisie, std::move(t), vb::OK, std::move(r), false});
    return *this;
}

DialoguesScriptes& DialoguesScriptes::attendMotDePasse(std::string t, std::string r)
{
    attendus_.push_back({Attendu::MotDePasse, std::move(t), vb::OK, std::move(r), false});
    return *this;
}

DialoguesScriptes::Attendu DialoguesScriptes::prendre(Attendu::Genre g, const std::string& texte)
{
    // Indexed by Attendu::Genre, so the order must follow that enum.
    static const char* noms[] = {"message", "input box", "password box"};
    if (attendus_.empty())
        throw std::logic_error(std::string("unexpected ") + noms[g] + ": " + cp1252::versUtf8(texte));
    // A copy, because pop_front destroys the original. On a mismatch the entry stays queued.
    Attendu a = attendus_.front();
    bool ok = a.genre == g && (a.prefixe ? texte.rfind(a.texte, 0) == 0 : texte == a.texte);
    if (!ok)
        throw std::logic_error(std::string("expected ") + noms[a.genre] + " \"" +
                               cp1252::versUtf8(a.texte) + "\", got " + noms[g] + " \"" +
                               cp1252::versUtf8(texte) + "\"");
    attendus_.pop_front();
    return a;
}

int DialoguesScriptes::message(const std::string& texte, int, const std::string& titre)
{
    // Recorded before the match, so vus() also holds a box that prendre refuses.
    vus_.push_back(titre + "|" + texte);
    return prendre(Attendu::Message, texte).reponse;
}

std::string DialoguesScriptes::saisie(const std::string& invite, const std::string& titre,
                                      const std::string&)
{
    vus_.push_back(titre + "|" + invite);
    return prendre(Attendu::Saisie, invite).saisie;
}

std::string DialoguesScriptes::motDePasse(const std::string& invite, const std::string& titre)
{
    vus_.push_back(titre + "|" + invite);
    return prendre(Attendu::MotDePasse, invite).saisie;
}

void DialoguesScriptes::verifierFin()
{
    // Set before the throw, which keeps the destructor from reporting the same box again.
    verifie_ = true;
    if (!attendus_.empty())
        throw std::logic_error("box announced but never shown: " +
                               cp1252::versUtf8(attendus_.front().texte));
}
