#pragma once
// Message and input boxes. Texts are Windows-1252, as the system holds them.
#include <deque>
#include <string>
#include <vector>

// Buttons, icons and answers, with the system's values.
namespace vb {
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
              RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}

class Dialogues {
public:
    virtual ~Dialogues() = default;
    // MsgBox: returns the answer (vb::OK, vb::Yes, ...).
    virtual int message(const std::string& texte, int boutons = vb::OKOnly,
                        const std::string& titre = {}) = 0;
    // InputBox: "" when cancelled.
    virtual std::string saisie(const std::string& invite, const std::string& titre = {},
                               const std::string& defaut = {}) = 0;
    // An input box whose text is masked.
    virtual std::string motDePasse(const std::string& invite, const std::string& titre = {}) = 0;
};

// For tests: every box must be announced, in order, with its exact text and its answer.
class DialoguesScriptes : public Dialogues {
public:
    struct Attendu {
        enum Genre { Message, Saisie, MotDePasse } genre;
        std::string texte;   // the exact text, or the prefix when prefixe is set
        int reponse = vb::OK;
        std::string saisie;
        bool prefixe = false;
    };
    ~DialoguesScriptes() override;

    DialoguesScriptes& attendMessage(std::string texte, int reponse = vb::OK);
    DialoguesScriptes& attendMessageDebut(std::string debut, int reponse = vb::OK);
    DialoguesScriptes& attendSaisie(std::string invite, std::string reponse);
    DialoguesScriptes& attendMotDePasse(std::string invite, std::string reponse);

    int message(const std::string& texte, int boutons, const std::string& titre) override;
    std::string saisie(const std::string& invite, const std::string& titre,
                       const std::string& defaut) override;
    std::string motDePasse(const std::string& invite, const std::string& titre) override;

    bool tousRepondus() const { return attendus_.empty(); }
    // Every box shown, in order, as "titre|texte" (for the checks that read them).
    const std::vector<std::string>& vus() const { return vus_; }
    // Throws when a box was announced but not shown; the destructor reports it too.
    void verifierFin();

private:
    Attendu prendre(Attendu::Genre g, const std::string& texte);
    std::deque<Attendu> attendus_;
    std::vector<std::string> vus_;
    bool verifie_ = false;
};
