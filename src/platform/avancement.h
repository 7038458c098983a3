#pragma once
// What a long loop shows while it runs: the progress bar, the hourglass pointer, and
// letting the screen refresh. The base does nothing (tests, tools); the windows put
// AvancementQt (platform/forms) in its place.
#include <memory>

class Avancement {
public:
    virtual ~Avancement() = default;
    // Progress bar: shown with its maximum, moved, hidden.
    virtual void montrerBarre(int maximum) {}
    virtual void valeurBarre(int valeur) {}
    virtual void cacherBarre() {}
    // Mouse pointer: hourglass or the normal arrow, set and restored as a whole (not counted).
    virtual void sablier() {}
    virtual void pointeurNormal() {}
    // DoEvents inside a long loop: lets pending repaints through (cheap when called often).
    virtual void rafraichir() {}
};

// The progress service of a program: the one it owns (the main window's bar, nothing in
// tests and tools), or, for a while, one that a window lends (a dialog's own bar). What is
// lent is never deleted; the owned one comes back when the loan ends.
class ServiceAvancement {
public:
    ServiceAvancement() : propre_(std::make_unique<Avancement>()) {}
    // A new owned service; nullptr puts the silent base back.
    ServiceAvancement& operator=(std::unique_ptr<Avancement> a)
    {
        propre_ = a ? std::move(a) : std::make_unique<Avancement>();
        return *this;
    }
    // A program state is moved, never copied; a loan stays with the service it was made on.
    ServiceAvancement(const ServiceAvancement&) = delete;
    ServiceAvancement& operator=(const ServiceAvancement&) = delete;
    ServiceAvancement(ServiceAvancement&& o) : propre_(std::move(o.propre_)) { o.propre_ = std::make_unique<Avancement>(); }
    ServiceAvancement& operator=(ServiceAvancement&& o)
    {
        propre_ = std::move(o.propre_);
        o.propre_ = std::make_unique<Avancement>();
        return *this;
    }

    Avancement* get() const { return prete_ ? prete_ : propre_.get(); }
    Avancement* operator->() const { return get(); }
    Avancement& operator*() const { return *get(); }

    // `a` stands in for the life of the loan; loans nest.
    class Pret {
    public:
        Pret(ServiceAvancement& s, Avancement& a) : s_(s), avant_(s.prete_) { s_.prete_ = &a; }
        ~Pret() { s_.prete_ = avant_; }
        Pret(const Pret&) = delete;
        Pret& operator=(const Pret&) = delete;

    private:
        ServiceAvancement& s_;
        Avancement* avant_;
    };

private:
    std::unique_ptr<Avancement> propre_;
    Avancement* prete_ = nullptr;
};

// The hourglass for the life of a block, restored even when the block fails.
class Sablier {
public:
    explicit Sablier(Avancement& a) : a_(a) { a_.sablier(); }
    ~Sablier() { a_.pointeurNormal(); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;

private:
    Avancement& a_;
};
