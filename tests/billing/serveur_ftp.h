/*
 * Constructing the object does the whole start: a private temporary tree, a certificate when TLS
 * is wanted, a configuration file, then the daemon itself, polled until its port answers. A failed
 * step does not throw; it leaves a message in erreur_, so erreur() has to be checked before the
 * address is used. Tests then send into depot/ and read the result straight from the disk with
 * recu and existe. The destructor stops the child process before it deletes the tree.
 */
#pragma once
// A local FTP server for the sending tests: Debian's vsftpd on 127.0.0.1 and a free port,
// anonymous uploads into depot/, run as the user running the tests (root or not), with a
// self-signed certificate for FTPS unless told otherwise. Stopped with the object.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Both spawns pass it on, so the children inherit
// the environment of the tests.
extern char** environ;

namespace essai {

class ServeurFtp {
public:
    static constexpr const char* Programme = "/usr/sbin/vsftpd";

    explicit ServeurFtp(bool tls = true)
    {
        namespace fs = std::filesystem;
        std::random_device rd;
        // The process id and a random number keep apart servers started by parallel test runs or
        // within one process.
        dossier_ = fs::temp_directory_path() / ("qon-ftp-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dossier_ / "racine" / "depot");
        fs::create_directories(dossier_ / "vide");
        // The anonymous root may not be writable; its depot is.
        fs::permissions(dossier_ / "racine" / "depot", fs::perms::all);
        // This comes after depot and its permissions are made, since a user other than root could
        // no longer create anything in a folder without write permission.
        fs::permissions(dossier_ / "racine", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (tls) {
            const std::string cle = (dossier_ / "cle.pem").string(), cert = certificat();
            // The key has no passphrase, so the server can load it unattended. The subjectAltName
            // lets a client that checks the host accept the numeric address.
            if (lancerEtAttendre({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cle, "-out", cert,
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0) {
                erreur_ = "openssl n'a pas fait le certificat";
                return;
            }
        }
        port_ = portLibre();
        std::ofstream c(dossier_ / "vsftpd.conf");
        // With background=NO the daemon stays the direct child, so pid_ is the process to stop and
        // wait for. Running as the launching user and not using port 20 for data avoid the need
        // for root.
        c << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port_
          << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nlocal_enable=NO\n"
             "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\nno_anon_password=YES\n"
             "anon_root="
          << (dossier_ / "racine").string() << "\nsecure_chroot_dir=" << (dossier_ / "vide").string()
          << "\npasv_enable=YES\npasv_address=127.0.0.1\nconnect_from_port_20=NO\nxferlog_enable=NO\n"
             "seccomp_sandbox=NO\nidle_session_timeout=30\ndata_connection_timeout=30\n";
        // TLS is offered but not forced, so plain sessions are accepted too. Without
        // require_ssl_reuse=NO, vsftpd would refuse data connections that do not reuse the TLS
        // session of the control connection.
        if (tls)
            c << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=NO\nforce_anon_data_ssl=NO\n"
                 "ssl_ciphers=HIGH\nrequire_ssl_reuse=NO\nrsa_cert_file="
              << certificat() << "\nrsa_private_key_file=" << (dossier_ / "cle.pem").string() << "\n";
        else
            c << "ssl_enable=NO\n";
        // Closing flushes the configuration to disk before the daemon reads it.
        c.close();
        if (::access(Programme, X_OK) != 0) {
            erreur_ = std::string(Programme) + " absent (scripts/deps.sh installe vsftpd)";
            return;
        }
        std::string conf = (dossier_ / "vsftpd.conf").string();
        std::vector<char*> argv = {const_cast<char*>(Programme), conf.data(), nullptr};
        if (posix_spawn(&pid_, Programme, nullptr, nullptr, argv.data(), environ) != 0) {
            // The id is not specified after a failed spawn; -1 keeps the destructor from
            // signalling some other process.
            pid_ = -1;
            erreur_ = "vsftpd n'a pas démarré";
            return;
        }
        // Ready once it takes a connection; at most five seconds.
        for (int i = 0; i < 500; ++i) {
            if (accepte()) return;
            int st;
            // With WNOHANG the call returns 0 while the child runs. Once it returns the id, the
            // child is reaped and that number may be reused, so pid_ is cleared.
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = -1;
                erreur_ = "vsftpd s'est arrêté au démarrage";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The child is still running here, so pid_ is kept and the destructor will stop it.
        erreur_ = "vsftpd ne répond pas";
    }
    ~ServeurFtp()
    {
        // The test matters because kill with -1 would signal every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int st;
            ::waitpid(pid_, &st, 0);
        }
        std::error_code ec;
        // Write permission is given back first, otherwise a user other than root could not remove
        // depot from its parent. The error_code overloads keep file system errors from throwing
        // out of the destructor.
        std::filesystem::permissions(dossier_ / "racine", std::filesystem::perms::all, ec);
        std::filesystem::remove_all(dossier_, ec);
    }
    // A copy would stop the same process and delete the same folder a second time.
    ServeurFtp(const ServeurFtp&) = delete;
    ServeurFtp& operator=(const ServeurFtp&) = delete;

    // Empty when the server runs.
    const std::string& erreur() const { return erreur_; }
    int port() const { return port_; }
    std::string adresse() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string certificat() const { return (dossier_ / "cert.pem").string(); }
    // A file the server received, under its anonymous root; "" when none.
    std::string recu(const std::string& relatif) const
    {
        // An empty file also gives ""; existe tells the two cases apart.
        std::ifstream f(dossier_ / "racine" / relatif, std::ios::binary);
        return f ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string();
    }
    bool existe(const std::string& relatif) const { return std::filesystem::exists(dossier_ / "racine" / relatif); }

    // A port of 127.0.0.1 that nothing listens on.
    static int portLibre()
    {
        // Binding to port 0 makes the kernel choose a free port, which getsockname then reads
        // back. The socket is closed so that the server can bind that port itself.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
        ::close(s);
        return ntohs(a.sin_port);
    }

private:
    bool accepte() const
    {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    // Returns the exit code of the program, or -1 if it could not be started or was ended by a
    // signal. The arguments are taken by value because argv points into their buffers until the
    // spawn is done.
    static int lancerEtAttendre(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptor 2 goes to /dev/null, which keeps the progress output of openssl out of the
        // test log.
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t p;
        int r = posix_spawnp(&p, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (r != 0) return -1;
        int st = 0;
        ::waitpid(p, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    std::filesystem::path dossier_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string erreur_;
};

} // namespace essai
