// Holds files for the multi-process tests of the file API. Reads one command per line on
// stdin and answers one line on stdout: "OK [data]" or "ERR <number>".
//   ouvrir <chemin> <L|E|LE|A> <aucun|partage|vl|ve|vle>
//   lire <pos> <n> | ecrire <pos> <texte> | verrouiller <pos> <n> | deverrouiller <pos> <n>
//   ajouter <n> <texte> (n lines through the open file)
//   compter <chemin> <n>: n times, open under "Lock Read Write" (again while busy), add 1
//   to the 10-digit counter the file holds, close
//   utilisateur <nom> (runs on as that user: files it may only read)
//   fermer | limite <octets> | ecriretout <chemin> <taille> <octet> | quitter
// ecriretout answers "DEBUT" just before it starts writing.
#include "platform/disque.h"
#include "platform/erreurs.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: plateforme_fichier <racine>\n";
        return 2;
    }
    Disque disque(argv[1]);
    std::unique_ptr<Fichier> f;
    std::string ligne;
    auto repondre = [](const std::string& r) { std::cout << r << std::endl; };
    while (std::getline(std::cin, ligne)) {
        std::istringstream in(ligne);
        std::string cmd;
        in >> cmd;
        try {
            if (cmd == "ouvrir") {
                std::string chemin, a, p;
                in >> chemin >> a >> p;
                Acces acces = a == "L" ? Acces::Lecture : a == "E" ? Acces::Ecriture
                            : a == "A" ? Acces::Ajout : Acces::LectureEcriture;
                Partage partage = p == "partage" ? Partage::Partage : p == "vl" ? Partage::VerrouLecture
                                : p == "ve" ? Partage::VerrouEcriture
                                : p == "vle" ? Partage::VerrouLectureEcriture : Partage::Aucun;
                f = disque.ouvrir(chemin, acces, partage);
                repondre("OK");
            } else if (cmd == "lire") {
                int64_t pos; size_t n;
                in >> pos >> n;
                repondre("OK " + f->lire(pos, n));
            } else if (cmd == "ecrire") {
                int64_t pos; std::string t;
                in >> pos >> t;
                f->ecrire(pos, t);
                repondre("OK");
            } else if (cmd == "verrouiller" || cmd == "deverrouiller") {
                int64_t pos, n;
                in >> pos >> n;
                if (cmd == "verrouiller") f->verrouiller(pos, n); else f->deverrouiller(pos, n);
                repondre("OK");
            } else if (cmd == "ajouter") {
                int n; std::string t;
                in >> n >> t;
                for (int k = 0; k < n; ++k) f->ecrireLigne(t);
                repondre("OK");
            } else if (cmd == "compter") {
                std::string chemin; int n;
                in >> chemin >> n;
                for (int k = 0; k < n; ++k) {
                    std::unique_ptr<Fichier> c;
                    while (!c) {
                        try {
                            c = disque.ouvrir(chemin, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
                        } catch (const ErreurSysteme& e) {
                            if (e.numero() != err::PermissionRefusee) throw;
                        }
                    }
                    long long v = std::stoll(c->lireExact(1, 10));
                    char t[32];
                    std::snprintf(t, sizeof t, "%010lld", v + 1);
                    c->ecrire(1, t);
                }
                repondre("OK");
            } else if (cmd == "utilisateur") {
                std::string nom;
                in >> nom;
                passwd* pw = getpwnam(nom.c_str());
                bool ok = pw && setgroups(0, nullptr) == 0 && setgid(pw->pw_gid) == 0 && setuid(pw->pw_uid) == 0;
                repondre(ok ? "OK" : "ERR ?");
            } else if (cmd == "fermer") {
                f.reset();
                repondre("OK");
            } else if (cmd == "limite") {
                rlim_t n;
                in >> n;
                rlimit l{n, n}, zero{0, 0};
                setrlimit(RLIMIT_FSIZE, &l);
                setrlimit(RLIMIT_CORE, &zero);
                repondre("OK");
            } else if (cmd == "ecriretout") {
                std::string chemin; size_t taille; char octet;
                in >> chemin >> taille >> octet;
                std::string contenu(taille, octet);
                repondre("DEBUT");
                disque.ecrireTout(chemin, contenu);
                repondre("OK");
            } else if (cmd == "quitter") {
                return 0;
            } else {
                repondre("ERR ?");
            }
        } catch (const ErreurSysteme& e) {
            repondre("ERR " + std::to_string(e.numero()));
        }
    }
    return 0;
}
