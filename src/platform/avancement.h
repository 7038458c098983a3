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
