/*
 * Sends one file held in memory to an FTP server through libcurl, and keeps the settings for it.
 * lireReglages fills an Envoi from the user's settings, falling back on the installation's values;
 * options reads the encryption and timeout choices from the installation alone. envoyer checks the
 * server and path, uploads the bytes through the small callbacks below, and turns the outcome into
 * a code with a French message from messageEchec. Its checks before the transfer report through
 * the same codes as libcurl.
 */
#include "billing/ftp.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "billing/destinations.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/reglages.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace ftp {

namespace {

const char* const App = "KRX";
const char* const Section = "PARAM FTP";

std::string reglage(const Contexte& ctx, const char* cle, const std::string& defaut)
{
    return ctx.reglages ? ctx.reglages->lire(App, Section, cle, defaut) : defaut;
}

void poserReglage(Contexte& ctx, const char* cle, const std::string& v)
{
    // Without a settings store the write is silently dropped, and reglage goes on returning
    // defaults.
    if (ctx.reglages) ctx.reglages->ecrire(App, Section, cle, v);
}

std::string installation(const Contexte& ctx, const std::string& cle, const std::string& defaut)
{
    return ctx.installation ? ctx.installation->lire(cle, defaut) : defaut;
}

// A host name or address, with an optional port: nothing that could change the URL.
bool serveurCorrect(std::string_view s)
{
    if (s.empty()) return false;
    // The unsigned type matters: std::isalnum is undefined for negative values, which accented
    // bytes would give with a signed char.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
    return true;
}

// The remote folder as URL path segments, or nothing when a segment would climb.
bool segments(std::string_view distant, std::vector<std::string>& r)
{
    std::string s;
    // Both separators are accepted and empty segments are skipped: "EMIS\BX\" gives EMIS and BX.
    // Results are appended to r, which lets envoyer add the file name after the folder.
    for (char c : distant) s += c == '\\' ? '/' : c;
    size_t p = 0;
    while (p <= s.size()) {
        size_t e = s.find('/', p);
        if (e == std::string::npos) e = s.size();
        std::string seg = s.substr(p, e - p);
        p = e + 1;
        if (seg.empty()) continue;
        if (seg == "." || seg == "..") return false;
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7f) return false;
        r.push_back(seg);
    }
    return true;
}

// The read position in the caller's bytes. It only points at them, so the string must live until
// the transfer ends.
struct Lecture {
    const std::string* octets;
    size_t pos = 0;
};

size_t lire(char* tampon, size_t taille, size_t n, void* u)
{
    auto* l = static_cast<Lecture*>(u);
    // Copies no more than the bytes left. Once they are used up it returns 0, which libcurl takes
    // as the end of the file.
    size_t k = std::min(taille * n, l->octets->size() - l->pos);
    std::copy_n(l->octets->data() + l->pos, k, tampon);
    l->pos += k;
    return k;
}

int progression(void* u, curl_off_t, curl_off_t, curl_off_t total, curl_off_t fait)
{
    auto* f = static_cast<const std::function<bool(int64_t, int64_t)>*>(u);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, so a caller cancels by
    // returning false. An empty function lets the transfer run. The bytes done are passed first,
    // then the total.
    return (*f && !(*f)(int64_t(fait), int64_t(total))) ? 1 : 0;
}

// Discards received data but reports it all as handled, since a smaller count would fail the
// transfer. Without this callback libcurl would write the data to standard output.
size_t rien(char*, size_t taille, size_t n, void*) { return taille * n; }

void initialiser()
{
    static std::once_flag une;
    // The global set-up must not run concurrently with itself, so call_once guards it.
    std::call_once(une, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

Options options(const Contexte& ctx)
{
    Options o;
    const std::string clair = cp1252::majuscules(rognerChaine(installation(ctx, "ftp/clair", "")));
    // Sending in clear needs an explicit "1" or "OUI"; any other value, or none, requires
    // encryption.
    o.clairPermis = clair == "1" || clair == "OUI";
    o.autorite = installation(ctx, "ftp/certificat", "");
    // Delays are in seconds and held within bounds: 0 becomes 1, and 900 becomes 600 for the
    // connection.
    o.delaiConnexion = long(std::clamp<int64_t>(valeur(installation(ctx, "ftp/delai", "15")), 1, 600));
    o.delaiTransfert = long(std::clamp<int64_t>(valeur(installation(ctx, "ftp/delaiTransfert", "60")), 1, 3600));
    return o;
}

// Reading may also write: it sets Efface1 if that is empty and may convert the stored password.
Envoi lireReglages(Contexte& ctx)
{
    Envoi e;
    if (reglage(ctx, "Efface1", "").empty()) poserReglage(ctx, "Efface1", "1");
    e.serveur = reglage(ctx, "SERVEUR", installation(ctx, "ftp/serveur", ""));
    e.utilisateur = reglage(ctx, "USER", installation(ctx, "ftp/utilisateur", "userftp"));
    const std::string stocke = reglage(ctx, "PASSWORD", "");
    e.motDePasse = tables::motDePasseLisible(ctx, stocke);
    const std::string marque = tables::marqueProtection;
    // A stored password without the protection mark is rewritten in protected form on first
    // reading. An empty one is left alone.
    if (!stocke.empty() && stocke.compare(0, marque.size(), marque) != 0)
        poserReglage(ctx, "PASSWORD", tables::protegerMotDePasse(ctx, e.motDePasse));
    e.local = reglage(ctx, "cheminB2", installation(ctx, "ftp/cheminB2", "M:\\VOLEN\\WTCNAM\\KRX\\"));
    e.distant = reglage(ctx, "cheminFTP", installation(ctx, "ftp/cheminFTP", "EMIS\\BX\\ORBANIC78\\CP"));
    e.modification = valeur(reglage(ctx, "MODIFICATION", installation(ctx, "ftp/modification", "0"))) != 0;
    return e;
}

void ecrireReglages(Contexte& ctx, const Envoi& e)
{
    // Only these three values are saved; paths and the MODIFICATION setting are left as they are.
    poserReglage(ctx, "SERVEUR", e.serveur);
    poserReglage(ctx, "USER", e.utilisateur);
    poserReglage(ctx, "PASSWORD", tables::protegerMotDePasse(ctx, e.motDePasse));
}

std::string dernierEnvoye(Contexte& ctx) { return reglage(ctx, "oldFichierB2", ""); }
void noterEnvoye(Contexte& ctx, const std::string& nom) { poserReglage(ctx, "oldFichierB2", nom); }

std::string questionDejaEnvoye(const std::string& nom)
{
    return "Le fichier " + nom + " a déjà été envoyé"_w + "\r\n" + "Souhaitez-vous tout de même continuer ?"_w;
}

// Replaces the first two characters of the recipient by a code from the first row matching the
// extension, regime and caisse. With "01751" and 107 in column 20, 107 % 100 = 7 gives "07751".
// Without a match the recipient comes back unchanged.
std::string codeDestination(const Contexte& ctx, const std::string& destinataire)
{
    const int64_t regime = valeur(destinataire.substr(0, 2));
    const int64_t caisse = valeur(destinataire.size() > 2 ? destinataire.substr(2) : std::string());
    for (int r = 1; r <= ctx.nbTeletrans; ++r) {
        auto p = [&](int i) { return destinations::parametre(ctx, r, i); };
        if (cp1252::majuscules(rognerChaine(p(1))) != cp1252::majuscules(rognerChaine(ctx.extCible))) continue;
        if (valeur(p(3)) != regime || valeur(p(5)) != caisse) continue;
        return zeros(valeur(p(20)) % 100, 2) + (destinataire.size() > 2 ? destinataire.substr(2) : std::string());
    }
    return destinataire;
}

std::string messageEchec(int code, const Envoi& e)
{
    const std::string s = e.serveur;
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return "Adresse du serveur FTP incorrecte : " + s;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return "Le serveur FTP "_w + s + " ne répond pas."_w + "\r\n" +
               "Vérifiez l'adresse du serveur et la connexion du poste au réseau."_w;
    case CURLE_LOGIN_DENIED:
        return "Le serveur FTP "_w + s + " refuse la connexion de l'utilisateur "_w + e.utilisateur + "." + "\r\n" +
               "Vérifiez l'utilisateur et le mot de passe."_w;
    case CURLE_USE_SSL_FAILED:
        return "Le serveur FTP "_w + s + " ne propose pas de connexion chiffrée (FTPS)."_w + "\r\n" +
               "L'envoi en clair n'est pas autorisé sur ce poste : rien n'est envoyé."_w;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        return "Le certificat du serveur FTP "_w + s + " n'a pas pu être vérifié : rien n'est envoyé."_w;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_DISK_FULL:
        return "Le serveur FTP "_w + s + " refuse le dépôt du fichier "_w + e.nom + " dans " + e.distant + ".";
    case CURLE_ABORTED_BY_CALLBACK:
        return "Envoi du fichier "_w + e.nom + " abandonné."_w;
    // CURLE_PARTIAL_FILE is also set by envoyer itself when the byte count shows an incomplete
    // upload.
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return "Le transfert du fichier "_w + e.nom + " vers le serveur FTP " + s + " a été interrompu :"_w + "\r\n" +
               "le fichier n'est pas arrivé en entier. Recommencez l'envoi."_w;
    // Other codes, such as the CURLE_OUT_OF_MEMORY set by envoyer, show libcurl's own text.
    default:
        return "Erreur d'envoi FTP n° "_w + std::to_string(code) + " : " + curl_easy_strerror(CURLcode(code));
    }
}

Resultat envoyer(const Envoi& e, const std::string& octets, const Options& o,
                 const std::function<bool(int64_t, int64_t)>& progres)
{
    Resultat r;
    std::vector<std::string> segs;
    if (!serveurCorrect(e.serveur)) {
        r.code = CURLE_URL_MALFORMAT;
        r.message = messageEchec(r.code, e);
        return r;
    }
    // The folder comes first, then the file name, so segs holds the whole path in order. A refused
    // path is reported as a refused deposit without contacting the server.
    if (!segments(e.distant, segs) || !segments(e.nom, segs) || segs.empty()) {
        r.code = CURLE_REMOTE_ACCESS_DENIED;
        r.message = messageEchec(r.code, e);
        return r;
    }
    initialiser();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!c || !u) {
        r.code = CURLE_OUT_OF_MEMORY;
        r.message = messageEchec(r.code, e);
        return r;
    }
    std::string chemin;
    // Segments are converted to UTF-8 here and escaped by CURLU_URLENCODE below, so a space in a
    // folder name becomes %20. libcurl follows an FTP path from the login directory.
    for (const auto& s : segs) chemin += "/" + cp1252::versUtf8(s);
    if (curl_url_set(u.get(), CURLUPART_URL, ("ftp://" + e.serveur).c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_PATH, chemin.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        r.code = CURLE_URL_MALFORMAT;
        r.message = messageEchec(r.code, e);
        return r;
    }
    CURL* h = c.get();
    Lecture l{&octets};
    curl_easy_setopt(h, CURLOPT_CURLU, u.get());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // libcurl copies string options, so these temporaries may vanish after the call. The pointers
    // given for READDATA and XFERINFODATA are not copied, and what they point to must last through
    // curl_easy_perform.
    curl_easy_setopt(h, CURLOPT_USERNAME, cp1252::versUtf8(e.utilisateur).c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, cp1252::versUtf8(e.motDePasse).c_str());
    // CURLUSESSL_TRY continues in clear if the server offers no TLS; CURLUSESSL_ALL fails with
    // CURLE_USE_SSL_FAILED instead.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(o.clairPermis ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.autorite.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, o.autorite.c_str());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, lire);
    curl_easy_setopt(h, CURLOPT_READDATA, &l);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(octets.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, rien);
    // If entering a folder fails, libcurl creates it and tries to enter it again.
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, o.delaiConnexion);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, o.delaiConnexion);
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, o.delaiConnexion * 1000);
    // Less than 1 byte per second throughout delaiTransfert ends the transfer as a timeout. No
    // limit is set on the total time, so a slow but moving upload continues.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, o.delaiTransfert);
    // Progress reporting is off by default in libcurl; without this line progression would not be
    // called and the user could not cancel.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progression);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progres);
    const CURLcode res = curl_easy_perform(h);
    curl_off_t envoye = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &envoye);
    r.code = int(res);
    // A timeout after bytes have left means a cut transfer, not a silent server, so the code is
    // changed to get the matching message.
    if (res == CURLE_OPERATION_TIMEDOUT && envoye > 0) r.code = CURLE_PARTIAL_FILE;
    // A success code is not enough: 500 bytes sent out of 800 counts as a partial file.
    if (res == CURLE_OK && size_t(envoye) != octets.size()) r.code = CURLE_PARTIAL_FILE;
    r.reussi = r.code == CURLE_OK;
    if (!r.reussi) r.message = messageEchec(r.code, e);
    return r;
}

} // namespace ftp
