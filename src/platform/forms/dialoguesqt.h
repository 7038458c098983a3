#pragma once
// The message and input boxes as real modal Qt boxes.
#include "platform/dialogues.h"

#include <exception>

class QWidget;

class DialoguesQt : public Dialogues {
public:
    explicit DialoguesQt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* p) { parent_ = p; }

    int message(const std::string& texte, int boutons = vb::OKOnly,
                const std::string& titre = {}) override;
    std::string saisie(const std::string& invite, const std::string& titre = {},
                       const std::string& defaut = {}) override;
    std::string motDePasse(const std::string& invite, const std::string& titre = {}) override;

    // For window tests: every box, once shown, is answered by this script (which checks
    // its text), through the box's own buttons and edit line.
    void setRepondeur(Dialogues* script) { repondeur_ = script; }

private:
    std::string boite(const std::string& invite, const std::string& titre, const std::string& defaut,
                      bool masque);
    QWidget* parent_;
    Dialogues* repondeur_ = nullptr;
};
