#pragma once
// "Lots B2" and "Marquage" on the main window's work area: they place its shared controls
// (Text1, the labels, the progress bar, the back button) and run cal2 and the marking.
#include <cstdint>
#include <functional>

class Contexte;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;

namespace facturation {

// The controls of the main window that the billing runs show.
struct ZoneTravail {
    QWidget* Frame3 = nullptr;   // work frame
    QTextEdit* Text1 = nullptr;  // report
    QLabel* Label1 = nullptr;    // status label of the banner
    QLabel* Label2 = nullptr;    // status label of the work frame
    QProgressBar* Bar1 = nullptr;
    QPushButton* Command4 = nullptr; // back button
    QLabel* Picture4 = nullptr;  // logo panel
    std::function<void(QWidget*, int64_t)> couleur; // the back colour of a control, &HBBGGRR
};

// After Form95 validated with "file95-4".
void lotsB2(Contexte& ctx, ZoneTravail& z);
// After Form95 validated with "file95-8"; returns true when the program is to end.
bool marquage(Contexte& ctx, ZoneTravail& z);

} // namespace facturation
